/*
 * Keeps the chosen index, places the option list and paints both the field and the list. Which
 * list is open is not stored here: open() and close() go through the weak pointer in UiSystem,
 * which holds one drop-down at a time, and isOpen() compares against it. listRect() decides where
 * the list lies; rowRect(), rowAt() and the painting derive from it, so drawn rows and pressed
 * rows agree. Screen y grows upward throughout.
 */
#include "engine/ui/Dropdown.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <memory>

namespace topbin {
// value_ may lie outside the options, because setValueWithoutNotify() and the described field
// store it as given. It is clamped on each read instead: with three options, a stored 7 reads as
// 2.
int Dropdown::value() const {
    if (options.empty()) return 0;
    return std::clamp(value_, 0, int(options.size()) - 1);
}

void Dropdown::setValue(int index) {
    // The empty case is split off because std::clamp needs its lower bound not above its upper
    // one, and here the upper one would be -1.
    const int next = options.empty() ? 0 : std::clamp(index, 0, int(options.size()) - 1);
    // Compares with the clamped reading, before value_ is overwritten: with three options and a
    // stored 7, choosing 2 stores 2 but counts as no change.
    const bool changed = next != value();
    value_ = next;
    // Runs after the store, so a handler that asks value() gets the new index.
    if (changed) onValueChanged.invoke(*this, "onValueChanged", next);
}

std::string Dropdown::captionText() const {
    return options.empty() ? std::string() : options[size_t(value())];
}

void Dropdown::open() {
    if (!isInteractable() || options.empty()) return;
    // The other drop-down closes itself while it is still the open one, which also clears its
    // pressed row.
    if (Dropdown* other = UiSystem::of(*this).openDropdown(); other && other != this) other->close();
    pressedRow_ = -1;
    UiSystem::of(*this).openList() = shared();
}

void Dropdown::close() {
    pressedRow_ = -1;
    if (!gameObject().engine()) return; // never live: its list never opened
    std::weak_ptr<Component>& list = UiSystem::of(*this).openList();
    // Clears the pointer only if it is this one; otherwise disabling a closed drop-down would shut
    // another's list.
    if (list.lock().get() == this) list.reset();
}

bool Dropdown::isOpen() const { return gameObject().engine() && UiSystem::of(*this).openDropdown() == this; }

void Dropdown::choose(int index) {
    // Closing comes first, so a handler run by setValue() finds the list closed and may open it
    // again without that being undone.
    close();
    setValue(index);
}

void Dropdown::onDisable() { close(); }

ScreenRect Dropdown::listRect(const WidgetView& view) const {
    const ScreenRect& r = view.rect;
    const float h = r.height() * float(options.size());
    // Room below is the field's bottom edge itself, since y is 0 at the bottom of the screen.
    const float below = r.min.y, above = view.screen.y - r.max.y;
    // A field 100 high with 5 options needs 500. With 300 below and 900 above the list goes above;
    // with 300 below and 200 above it stays below, the larger side.
    if (h <= below || below >= above) return {{r.min.x, r.min.y - h}, {r.max.x, r.min.y}};
    return {{r.min.x, r.max.y}, {r.max.x, r.max.y + h}};
}

ScreenRect Dropdown::rowRect(const WidgetView& view, int index) const {
    const ScreenRect list = listRect(view);
    const float h = view.rect.height();
    // Row 0 is at the top on either side of the field. With the list's top at 500 and rows 100
    // high, row 2 spans 200 to 300.
    const float top = list.max.y - h * float(index);
    return {{list.min.x, top - h}, {list.max.x, top}};
}

int Dropdown::rowAt(const WidgetView& view, Vec2 position) const {
    // The height test also guards the division below.
    if (view.rect.height() <= 0 || !listRect(view).contains(position)) return -1;
    const int row = int((listRect(view).max.y - position.y) / view.rect.height());
    // A position exactly on the list's bottom edge divides to options.size(), which is no row.
    return row >= 0 && row < int(options.size()) ? row : -1;
}

void Dropdown::pointerUp(const WidgetView&, Vec2, bool inside) {
    if (!inside) return;
    if (isOpen())
        close();
    else
        open();
}

void Dropdown::paint(UiPainter& painter, const WidgetView& view) const {
    const ScreenRect& r = view.rect;
    const float radius = std::min(r.height(), r.width()) * 0.25f;
    painter.fillRect({r.min - Vec2(0, 6 * view.scale), {r.max.x, r.max.y - 6 * view.scale}}, theme::kShadow,
                     radius);
    painter.fillRect(r, stateColor(color), radius);
    const float pad = 28 * view.scale;
    // The arrow points where the list opens.
    const float a = r.height() * 0.16f;
    // The arrow sits in a square at the right end, as wide as the field is high; the caption's
    // rectangle stops where it begins.
    const Vec2 c(r.max.x - r.height() * 0.5f, r.center().y);
    const Color ink = isInteractable() ? textColor : theme::kDisabled;
    // Only an open list above the field turns the arrow up; a closed field shows it pointing down.
    const bool up = isOpen() && listRect(view).min.y >= r.max.y;
    if (up)
        painter.fillTriangle({c.x - a, c.y - a * 0.6f}, {c.x + a, c.y - a * 0.6f}, {c.x, c.y + a * 0.6f},
                             ink);
    else
        painter.fillTriangle({c.x - a, c.y + a * 0.6f}, {c.x, c.y - a * 0.6f}, {c.x + a, c.y + a * 0.6f},
                             ink);
    if (fontSize <= 0) return;
    const ScreenRect text{{r.min.x + pad, r.min.y}, {r.max.x - r.height(), r.max.y}};
    const std::string caption = captionText();
    painter.text(text, caption, fittedTextSize(painter, view, caption, fontSize, text), ink,
                 TextAnchor::MiddleLeft);
}

void Dropdown::paintList(UiPainter& painter, const WidgetView& view) const {
    const ScreenRect list = listRect(view);
    const float radius = std::min(view.rect.height(), view.rect.width()) * 0.25f;
    painter.fillRect({list.min - Vec2(0, 10 * view.scale), {list.max.x, list.max.y - 10 * view.scale}},
                     theme::kShadow, radius);
    painter.fillRect(list, color, radius);
    const float pad = 28 * view.scale;
    for (int i = 0; i < int(options.size()); ++i) {
        const ScreenRect row = rowRect(view, i);
        if (i == value() || i == pressedRow_) {
            // A row both chosen and pressed takes the pressed shade, while its text keeps the
            // chosen row's ink.
            const Color mark = i == pressedRow_ ? theme::shade(theme::kAccent, 0.8f) : theme::kAccent;
            painter.fillRect({row.min + Vec2(6 * view.scale), row.max - Vec2(6 * view.scale)}, mark,
                             radius * 0.8f);
        }
        const Color ink = i == value() ? theme::kText : textColor;
        painter.text({{row.min.x + pad, row.min.y}, row.max}, options[size_t(i)], fontSize * view.scale, ink,
                     TextAnchor::MiddleLeft);
    }
}

void Dropdown::describe(Fields& f) {
    describeSelectable(f);
    f.field("options", &Dropdown::options);
    // Bound to the member itself, so reading it in neither clamps nor runs onValueChanged.
    f.field("value", &Dropdown::value_);
    f.field("fontSize", &Dropdown::fontSize);
    f.field("color", &Dropdown::color);
    f.field("textColor", &Dropdown::textColor);
    f.field("onValueChanged", &Dropdown::onValueChanged);
}

} // namespace topbin
