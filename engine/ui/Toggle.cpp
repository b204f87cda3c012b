/*
 * Holds the switch's state, flips it on a release inside the widget and paints it as a pill with a
 * knob. A tap goes through press() to setIsOn(), which runs the binding only on a real change.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

namespace topbin {

// The new state is stored before the handlers run, so one that reads isOn() sees it, and one that
// sets the same state again ends here instead of looping.
void Toggle::setIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    onValueChanged.invoke(*this, "onValueChanged", isOn_);
}

bool Toggle::press() {
    if (!isInteractable()) return false;
    setIsOn(!isOn_);
    return true;
}

void Toggle::pointerUp(const WidgetView&, Vec2, bool inside) {
    if (inside) press();
}

void Toggle::paint(UiPainter& painter, const WidgetView& view) const {
    const ScreenRect& r = view.rect;
    // A pill switch at the left, as high as the widget allows; the label fills the rest.
    const float h = std::min(r.height() * 0.8f, r.width() / 1.8f);
    // A 300 by 50 widget gets a pill of 72 by 40; one of 90 by 100 is limited by its width and
    // gets 90 by 50.
    const float w = h * 1.8f;
    const float cy = r.center().y;
    const ScreenRect track{{r.min.x, cy - h * 0.5f}, {r.min.x + w, cy + h * 0.5f}};
    painter.fillRect(track, stateColor(isOn_ ? onColor : offColor), h * 0.5f);
    const float knobR = h * 0.4f;
    // The knob's centre stays half a height from the end, which with its radius leaves a rim of a
    // tenth of the height.
    const float knobX = isOn_ ? track.max.x - h * 0.5f : track.min.x + h * 0.5f;
    painter.fillCircle({knobX, cy - h * 0.05f}, knobR, theme::kShadow);
    painter.fillCircle({knobX, cy}, knobR,
                       isInteractable() ? Color{1, 1, 1, 1} : theme::lighten(theme::kDisabled, 0.5f));
    if (label.empty() || fontSize <= 0) return;
    const ScreenRect text{{track.max.x + 24 * view.scale, r.min.y}, r.max};
    painter.text(text, label, fittedTextSize(painter, view, label, fontSize, text), textColor,
                 TextAnchor::MiddleLeft);
}

void Toggle::describe(Fields& f) {
    describeSelectable(f);
    f.field("isOn", &Toggle::isOn_);
    f.field("label", &Toggle::label);
    f.field("fontSize", &Toggle::fontSize);
    f.field("onColor", &Toggle::onColor);
    f.field("offColor", &Toggle::offColor);
    f.field("textColor", &Toggle::textColor);
    f.field("onValueChanged", &Toggle::onValueChanged);
}

} // namespace topbin
