/*
 * Works out how large a widget's text may be drawn, where a press counts as on a selectable
 * widget, and which colour its state gives it.
 */
#include "engine/ui/Widget.h"

#include "engine/ui/Theme.h"

#include <algorithm>

namespace topbin {

float fittedTextSize(const UiPainter& painter, const WidgetView& view, std::string_view text, float fontSize,
                     const ScreenRect& box) {
    const float written = fontSize * view.scale;
    // A text scale of 1 or less, or not a number, leaves the size as written.
    if (!(view.textScale > 1) || written <= 0 || text.empty()) return written;
    float lines = 1, widest = 0;
    for (size_t start = 0;;) {
        const size_t nl = text.find('\n', start);
        widest = std::max(widest, painter.textWidth(text.substr(start, nl - start), written));
        if (nl == std::string_view::npos) break;
        lines += 1;
        start = nl + 1;
    }
    float size = written * view.textScale;
    size = std::min(size, box.height() / lines);
    // Width grows with the size: the widest line at `written` tells how far it may go.
    if (widest > 0) size = std::min(size, written * box.width() / widest);
    // Written 40, text scale 1.5: 60 wanted. Two lines in a height of 100 allow 50; a widest line
    // of 200 in a width of 240 allows 48, so 48 is returned.
    return std::max(size, written);
}

ScreenRect Selectable::hitRect(const WidgetView& view) const {
    return view.rect.grownTo(theme::minTouchSide(view.screen));
}

Color Selectable::stateColor(Color base) const {
    if (!isInteractable()) return {theme::kDisabled.r, theme::kDisabled.g, theme::kDisabled.b, base.a};
    if (pressed_) return theme::shade(base, 0.8f);
    if (hovered_) return theme::lighten(base, 0.12f);
    return base;
}

void Selectable::describeSelectable(Fields& f) { f.field("interactable", &Selectable::interactable); }

} // namespace topbin
