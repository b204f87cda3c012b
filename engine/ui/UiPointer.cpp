/*
 * Turns pointer events into presses, drags and hovering on widgets, in two stages. take() decides
 * at once whether the UI owns the event, using owned_, and queues it in kept_; dispatch() later
 * runs the queue, and only then do widgets react, tracked in presses_. Events must be dispatched
 * in the order they were taken. Widgets are held weakly and looked up again at each step, because
 * a handler may destroy or hide them between events.
 */
#include "engine/ui/UiPointer.h"

#include "engine/core/Event.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>

namespace topbin {
namespace {

// A component can be marked destroyed while something still shares it, so both are checked. The
// cast is valid only because the references kept here are made from Widgets.
Widget* widgetOf(const std::weak_ptr<Component>& weak) {
    auto c = weak.lock();
    return c && !c->destroyed() ? static_cast<Widget*>(c.get()) : nullptr;
}

} // namespace

Widget* UiPointer::hitTest(Vec2 position) const {
    // An open drop-down gets every press, wherever it lands, so that a press outside its list can
    // close it.
    if (Dropdown* d = ui_.openDropdown()) return d;
    const Vec2 screen = ui_.screenSize();
    const std::vector<Canvas*>& canvases = ui_.drawOrder();
    // Canvases are searched from the last drawn to the first, so the one on top answers before
    // those it covers.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Widget* top = nullptr;
        // Later widgets lie on top: the last one that takes the press wins.
        (*it)->forEachWidget(screen, [&](Widget& w, const WidgetView& view) {
            if (w.takesPointer() && view.clip.contains(position) && w.hitRect(view).contains(position))
                top = &w;
        });
        if (top) return top;
    }
    return nullptr;
}

bool UiPointer::take(int64_t pointer, Action action, Vec2 position) {
    auto owned =
        std::find_if(owned_.begin(), owned_.end(), [&](const Owned& o) { return o.pointer == pointer; });
    switch (action) {
    case Action::Down: {
        if (owned != owned_.end()) { // its release was lost: forget it without acting
            // The Cancel is queued ahead of the new Down, so run() clears the old widget's pressed
            // look before the next press begins.
            kept_.push_back({Action::Cancel, pointer, position, {}, false, false});
            owned_.erase(owned);
        }
        Widget* w = hitTest(position);
        if (!w) return false;
        // Whether the press belongs to an open list is settled now and travels with the event,
        // since the list may have closed by the time the event runs.
        const bool list = ui_.openDropdown() == w;
        owned_.push_back({pointer, w->shared(), list});
        kept_.push_back({Action::Down, pointer, position, w->shared(), list, false});
        return true;
    }
    case Action::Move:
        if (owned == owned_.end()) {
            // Only a mouse moves without pressing, so only it can hover. The result is still
            // false: a hover does not claim the move for the UI.
            if (pointer == kMouse) kept_.push_back({Action::Move, pointer, position, {}, false, true});
            return false;
        }
        kept_.push_back({Action::Move, pointer, position, {}, false, false});
        return true;
    case Action::Up:
    case Action::Cancel:
        // A release counts only if the UI took its press. One that began elsewhere and ends over a
        // widget is not claimed.
        if (owned == owned_.end()) return false;
        owned_.erase(owned);
        kept_.push_back({action, pointer, position, {}, false, false});
        return true;
    }
    return false;
}

void UiPointer::dispatch() {
    if (dispatching_) {
        // A handler's own press (a test's tap inside a handler) goes on its own.
        std::vector<Kept> now = std::move(kept_);
        kept_.clear();
        run(now);
        return;
    }
    // Both lists keep their storage from frame to frame.
    dispatching_ = true;
    // After the swap, events that handlers add go to kept_ and can't disturb the list being run.
    std::swap(kept_, running_);
    run(running_);
    running_.clear();
    dispatching_ = false;
}

void UiPointer::run(const std::vector<Kept>& events) {
    for (const Kept& k : events) {
        switch (k.action) {
        case Action::Down:
            pressDown(k);
            break;
        case Action::Move:
            if (k.hover)
                hover(k.position);
            else
                pressMove(k);
            break;
        case Action::Up:
            pressUp(k);
            break;
        case Action::Cancel:
            // Undoes the pressed look, or the highlighted row of a list, and forgets the press
            // without calling pointerUp(), so no handler runs.
            if (Press* p = find(k.pointer)) {
                if (auto* s = dynamic_cast<Selectable*>(widgetOf(p->widget))) s->pressed_ = false;
                if (p->list)
                    if (auto* d = static_cast<Dropdown*>(widgetOf(p->widget))) d->pressedRow_ = -1;
                drop(k.pointer);
            }
            break;
        }
    }
}

UiPointer::Press* UiPointer::find(int64_t pointer) {
    for (Press& p : presses_)
        if (p.pointer == pointer) return &p;
    return nullptr;
}

void UiPointer::drop(int64_t pointer) {
    std::erase_if(presses_, [&](const Press& p) { return p.pointer == pointer; });
}

void UiPointer::pressDown(const Kept& k) {
    if (Press* old = find(k.pointer)) {
        if (auto* s = dynamic_cast<Selectable*>(widgetOf(old->widget))) s->pressed_ = false;
        drop(k.pointer);
    }
    Widget* w = widgetOf(k.widget);
    if (!w) {
        presses_.push_back(
            {k.pointer, {}, k.list, -1}); // gone since it was pressed: the release does nothing
        return;
    }
    const Vec2 screen = ui_.screenSize();
    auto view = Canvas::viewOf(*w, screen);
    if (k.list) {
        auto* d = static_cast<Dropdown*>(w);
        // -1 stands for no row: the list is not in view or the press fell outside its rows.
        const int row = view ? d->rowAt(*view, k.position) : -1;
        d->pressedRow_ = row;
        presses_.push_back({k.pointer, k.widget, true, row});
        return;
    }
    // The start position is kept because handOver() measures the drag from it.
    presses_.push_back({k.pointer, k.widget, false, -1, k.position});
    auto* s = dynamic_cast<Selectable*>(w);
    // A widget that is not interactable keeps the press but doesn't look pressed. pointerDown() is
    // called even so, which leaves the widget to test this itself, as Toggle::press() does on
    // release.
    if (s) s->pressed_ = s->isInteractable();
    if (s && s->isInteractable() && EventTrace::enabled())
        EventTrace::note("ui click", w->gameObject().path());
    if (view) w->pointerDown(*view, k.position);
}

void UiPointer::pressMove(const Kept& k) {
    Press* p = find(k.pointer);
    if (!p) return;
    Widget* w = widgetOf(p->widget);
    if (!w) return;
    auto view = Canvas::viewOf(*w, ui_.screenSize());
    if (p->list) {
        auto* d = static_cast<Dropdown*>(w);
        // The highlight shows only over the row first pressed: sliding off clears it, sliding back
        // restores it.
        d->pressedRow_ = view && d->rowAt(*view, k.position) == p->row ? p->row : -1;
        return;
    }
    // Tried first, because after a hand-over the press belongs to another widget and this one must
    // not see the drag.
    if (handOver(*p, *w, k.position)) return;
    auto* s = dynamic_cast<Selectable*>(w);
    if (s) s->pressed_ = view && s->isInteractable() && w->hitRect(*view).contains(k.position);
    if (view) w->pointerDrag(*view, k.position);
}

// Gives the press to the nearest enclosing widget that takes drags, once the pointer has moved
// farther than its slop. Widgets that drag themselves, such as a slider, keep theirs.
bool UiPointer::handOver(Press& p, Widget& w, Vec2 position) {
    if (w.dragsItself()) return false;
    const Vec2 screen = ui_.screenSize();
    for (const SceneObject* o = w.gameObject().parent(); o; o = o->parent())
        for (auto& c : o->components()) {
            auto* taker = dynamic_cast<Widget*>(c.get());
            if (!taker || !taker->isActiveAndEnabled()) continue;
            auto view = Canvas::viewOf(*taker, screen);
            if (!view) continue;
            const float slop = taker->dragSlopPixels(*view);
            if (slop <= 0) continue;
            // With a slop of 20 and a start at (100, 100), a move to (112, 116) is exactly 20 and
            // stays with the widget; (115, 120) is 25 and is handed over. Too short a move ends
            // the search, so ancestors farther out are not asked.
            if (glm::length(position - p.start) <= slop) return false;
            // The press was a drag all along: the button it began on does nothing.
            if (auto* s = dynamic_cast<Selectable*>(&w)) s->pressed_ = false;
            p.widget = taker->shared();
            // The new owner is told of the press where it began and then of the move so far, so it
            // sees the same sequence as if it had been pressed directly.
            taker->pointerDown(*view, p.start);
            taker->pointerDrag(*view, position);
            return true;
        }
    return false;
}

void UiPointer::pressUp(const Kept& k) {
    Press* found = find(k.pointer);
    if (!found) return;
    // Copied because drop() erases the entry. It is dropped before any handler runs, so a handler
    // that presses or resets finds no leftover of this press.
    const Press p = *found;
    drop(k.pointer);
    Widget* w = widgetOf(p.widget);
    if (!w) return;
    auto view = Canvas::viewOf(*w, ui_.screenSize());
    if (p.list) {
        auto* d = static_cast<Dropdown*>(w);
        const int row = view ? d->rowAt(*view, k.position) : -1;
        // Choosing takes a press and a release on the same row of a list that is still open.
        // Anything else closes it, including a press outside the rows, whose row is -1.
        if (p.row >= 0 && row == p.row && d->isOpen())
            d->choose(row);
        else
            d->close();
        return;
    }
    auto* s = dynamic_cast<Selectable*>(w);
    if (s) s->pressed_ = false;
    // A widget hidden while held does nothing on release.
    if (view) w->pointerUp(*view, k.position, w->hitRect(*view).contains(k.position));
}

void UiPointer::hover(Vec2 position) {
    Widget* now = hitTest(position);
    // `before` is null when the old widget is gone or can't be highlighted. The flag is cleared
    // only if the pointer has moved to another widget.
    auto* before = dynamic_cast<Selectable*>(widgetOf(hovered_));
    if (before && before != now) before->hovered_ = false;
    if (auto* s = dynamic_cast<Selectable*>(now)) s->hovered_ = true;
    hovered_ = now ? now->shared() : std::shared_ptr<Component>();
}

// Takes the event and runs it at once, so handlers have finished when this returns. The result
// says whether the UI owns the event, not whether a handler ran; move() and up() work the same
// way.
bool UiPointer::down(int64_t pointer, Vec2 position) {
    const bool ours = take(pointer, Action::Down, position);
    dispatch();
    return ours;
}

bool UiPointer::move(int64_t pointer, Vec2 position) {
    const bool ours = take(pointer, Action::Move, position);
    dispatch();
    return ours;
}

bool UiPointer::up(int64_t pointer, Vec2 position) {
    const bool ours = take(pointer, Action::Up, position);
    dispatch();
    return ours;
}

bool UiPointer::tap(Vec2 position) {
    constexpr int64_t kTap = INT64_MIN + 1;
    // When no widget takes the press, no release is sent. Otherwise both halves use the same id,
    // so the release finds its press.
    if (!down(kTap, position)) return false;
    up(kTap, position);
    return true;
}

// Answered from owned_, which take() updates at once, so it is right even while events still wait
// to be dispatched.
bool UiPointer::holds(int64_t pointer) const {
    return std::any_of(owned_.begin(), owned_.end(), [&](const Owned& o) { return o.pointer == pointer; });
}

void UiPointer::reset() {
    // The flags are cleared before the lists, which are the only way back to the widgets. Waiting
    // events are discarded and no pointerUp() is called.
    for (const Press& p : presses_)
        if (auto* s = dynamic_cast<Selectable*>(widgetOf(p.widget))) s->pressed_ = false;
    presses_.clear();
    owned_.clear();
    kept_.clear();
    if (auto* s = dynamic_cast<Selectable*>(widgetOf(hovered_))) s->hovered_ = false;
    hovered_.reset();
}

} // namespace topbin
