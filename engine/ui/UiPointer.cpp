#include "engine/ui/UiPointer.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace topbin {
namespace {

struct Press {
    int64_t pointer;
    std::weak_ptr<Component> widget;
    bool list = false; ///< on an open drop-down's list (or outside it, closing it)
    int row = -1;      ///< list row pressed, -1 outside the rows
};

struct PointerState {
    std::vector<Press> presses;
    std::weak_ptr<Component> hovered;
};

PointerState& state() {
    static PointerState s;
    return s;
}

Press* find(int64_t pointer) {
    for (Press& p : state().presses)
        if (p.pointer == pointer) return &p;
    return nullptr;
}

void drop(int64_t pointer) {
    std::erase_if(state().presses, [&](const Press& p) { return p.pointer == pointer; });
}

Widget* widgetOf(const Press& p) {
    auto c = p.widget.lock();
    return c && !c->destroyed() ? static_cast<Widget*>(c.get()) : nullptr;
}

} // namespace

Widget* UiPointer::hitTest(Vec2 position) {
    if (Dropdown* d = Dropdown::opened()) return d;
    const Vec2 screen = Canvas::screenSize();
    std::vector<Canvas*> canvases = Canvas::drawOrder();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Widget* top = nullptr;
        // Later widgets lie on top: the last one that takes the press wins.
        (*it)->forEachWidget(screen, [&](Widget& w, const WidgetView& view) {
            if (w.takesPointer() && w.hitRect(view).contains(position)) top = &w;
        });
        if (top) return top;
    }
    return nullptr;
}

bool UiPointer::down(int64_t pointer, Vec2 position) {
    if (Press* old = find(pointer)) { // its release was lost: forget it without acting
        if (auto* s = dynamic_cast<Selectable*>(widgetOf(*old))) s->pressed_ = false;
        drop(pointer);
    }
    const Vec2 screen = Canvas::screenSize();
    if (Dropdown* d = Dropdown::opened()) {
        auto view = Canvas::viewOf(*d, screen);
        const int row = view ? d->rowAt(*view, position) : -1;
        d->pressedRow_ = row;
        state().presses.push_back({pointer, d->shared(), true, row});
        return true;
    }
    Widget* w = hitTest(position);
    if (!w) return false;
    state().presses.push_back({pointer, w->shared(), false, -1});
    auto* s = dynamic_cast<Selectable*>(w);
    if (s) s->pressed_ = s->isInteractable();
    if (auto view = Canvas::viewOf(*w, screen)) w->pointerDown(*view, position);
    return true;
}

bool UiPointer::move(int64_t pointer, Vec2 position) {
    Press* p = find(pointer);
    if (!p) {
        if (pointer == kMouse) {
            Widget* now = hitTest(position);
            auto* before = dynamic_cast<Selectable*>(static_cast<Widget*>(state().hovered.lock().get()));
            if (before && before != now) before->hovered_ = false;
            if (auto* s = dynamic_cast<Selectable*>(now)) s->hovered_ = true;
            state().hovered = now ? now->shared() : std::shared_ptr<Component>();
        }
        return false;
    }
    Widget* w = widgetOf(*p);
    if (!w) return true;
    auto view = Canvas::viewOf(*w, Canvas::screenSize());
    if (p->list) {
        auto* d = static_cast<Dropdown*>(w);
        d->pressedRow_ = view && d->rowAt(*view, position) == p->row ? p->row : -1;
        return true;
    }
    auto* s = dynamic_cast<Selectable*>(w);
    if (s) s->pressed_ = view && s->isInteractable() && w->hitRect(*view).contains(position);
    if (view) w->pointerDrag(*view, position);
    return true;
}

bool UiPointer::up(int64_t pointer, Vec2 position) {
    Press* found = find(pointer);
    if (!found) return false;
    const Press p = *found;
    drop(pointer);
    Widget* w = widgetOf(p);
    if (!w) return true;
    auto view = Canvas::viewOf(*w, Canvas::screenSize());
    if (p.list) {
        auto* d = static_cast<Dropdown*>(w);
        const int row = view ? d->rowAt(*view, position) : -1;
        if (p.row >= 0 && row == p.row && d->isOpen())
            d->choose(row);
        else
            d->close();
        return true;
    }
    auto* s = dynamic_cast<Selectable*>(w);
    if (s) s->pressed_ = false;
    // A widget hidden while held does nothing on release.
    if (view) w->pointerUp(*view, position, w->hitRect(*view).contains(position));
    return true;
}

bool UiPointer::tap(Vec2 position) {
    constexpr int64_t kTap = INT64_MIN + 1;
    if (!down(kTap, position)) return false;
    up(kTap, position);
    return true;
}

bool UiPointer::holds(int64_t pointer) { return find(pointer) != nullptr; }

void UiPointer::reset() {
    for (const Press& p : state().presses)
        if (auto* s = dynamic_cast<Selectable*>(widgetOf(p))) s->pressed_ = false;
    state().presses.clear();
    if (auto* s = dynamic_cast<Selectable*>(static_cast<Widget*>(state().hovered.lock().get())))
        s->hovered_ = false;
    state().hovered.reset();
}

} // namespace topbin
