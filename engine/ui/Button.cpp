/*
 * Turns a released press into a call of the bound onClick, and draws the button as two stacked
 * rounded rectangles under a shadowed label. A pointer release goes through click(), so taps and
 * calls from code pass the same interactable test. Painting works from the state and rectangle it
 * finds at that moment and stores nothing.
 */
#include "engine/ui/Button.h"

#include <algorithm>

namespace topbin {

bool Button::click() {
    if (!isInteractable()) return false;
    onClick.invoke(*this, "onClick");
    return true;
}

void Button::pointerUp(const WidgetView&, Vec2, bool inside) {
    if (inside) click();
}

void Button::paint(UiPainter& painter, const WidgetView& view) const {
    const ScreenRect& r = view.rect;
    const float radius = std::min(r.width(), r.height()) * 0.3f;
    // The face stands on a darker edge; a press pushes it most of the way down.
    const float depth = std::min(8 * view.scale, r.height() * 0.15f);
    // At scale 1 on a 100 pixel high button, depth is min(8, 15) = 8 and a press sinks the face by
    // 6, leaving 2 pixels of edge; the face's height stays 92 throughout.
    const float sink = pressed() ? depth * 0.75f : 0;
    const Color face = stateColor(color);
    painter.fillRect(r, theme::shade(face, 0.62f), radius);
    const ScreenRect top{{r.min.x, r.min.y + depth - sink}, {r.max.x, r.max.y - sink}};
    painter.fillRect(top, face, radius);
    if (label.empty() || fontSize <= 0) return;
    // Inside the face's rounded ends, so that grown type keeps clear of the edge.
    const float size = fittedTextSize(painter, view, label, fontSize,
                                      {top.min + Vec2(radius * 0.5f, 0), top.max - Vec2(radius * 0.5f, 0)});
    const Color ink =
        isInteractable() ? textColor : Color{textColor.r, textColor.g, textColor.b, textColor.a * 0.7f};
    const Vec2 drop(0, -size * 0.06f);
    painter.text({top.min + drop, top.max + drop}, label, size, theme::kShadow, TextAnchor::MiddleCenter);
    painter.text(top, label, size, ink, TextAnchor::MiddleCenter);
}

void Button::describe(Fields& f) {
    describeSelectable(f);
    f.field("label", &Button::label);
    f.field("fontSize", &Button::fontSize);
    f.field("color", &Button::color);
    f.field("textColor", &Button::textColor);
    f.field("onClick", &Button::onClick);
}

} // namespace topbin
