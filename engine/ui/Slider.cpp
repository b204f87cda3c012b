/*
 * Turns pointer positions into a value and paints the track, fill and handle. A press or drag goes
 * through follow() to setNormalizedValue() and on to setValue(), which constrains the number and
 * notifies on a change. follow() and paint() share geometry(), so the handle's centre lands under
 * the pointer between the track's ends.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace topbin {
namespace {

// The handle's radius and the track's ends, which it never passes.
struct Geometry {
    float radius, left, right, y;
};

Geometry geometry(const ScreenRect& r) {
    // The width limit keeps the ends apart on narrow sliders: 100 high and 400 wide gives 42, but
    // 60 wide gives 15, leaving a run of 30.
    const float radius = std::min(r.height() * 0.42f, r.width() * 0.25f);
    return {radius, r.min.x + radius, r.max.x - radius, r.center().y};
}

} // namespace

float Slider::constrain(float v) const {
    // The ends may be given in either order; std::clamp needs them sorted.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (!std::isfinite(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) {
        // Rounding alone could leave the range: in 0.5 to 3.7, 3.6 rounds to 4 and is brought back
        // to 3. A range without a whole number, such as 0.2 to 0.8, keeps the fraction.
        const float first = std::ceil(lo), last = std::floor(hi);
        if (first <= last) v = std::clamp(std::round(v), first, last);
    }
    return v;
}

void Slider::setValue(float v) {
    if (std::isnan(v)) return;
    const float next = constrain(v);
    if (next == value()) {
        // Stored even without a change, so that value_ itself holds the constrained number.
        value_ = next;
        return;
    }
    value_ = next;
    onValueChanged.invoke(*this, "onValueChanged", next);
}

void Slider::setValueWithoutNotify(float v) {
    if (!std::isnan(v)) value_ = constrain(v);
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    // Holds for reversed ends too: from 10 to 0, a value of 7.5 gives -2.5 / -10 = 0.25.
    return std::clamp((value() - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float t) {
    if (std::isnan(t)) return;
    setValue(minValue + std::clamp(t, 0.0f, 1.0f) * (maxValue - minValue));
}

void Slider::follow(const WidgetView& view, Vec2 position) {
    // Stops the pointer only; setValue() still works from code.
    if (!isInteractable()) return;
    const Geometry g = geometry(view.rect);
    // On a slider from x 0 to 400 with radius 42, the run is 42 to 358, so x 200 gives 0.5. A run
    // of no width gives 0 instead of dividing by zero.
    setNormalizedValue(g.right > g.left ? (position.x - g.left) / (g.right - g.left) : 0);
}

void Slider::pointerDown(const WidgetView& view, Vec2 position) { follow(view, position); }
void Slider::pointerDrag(const WidgetView& view, Vec2 position) { follow(view, position); }

void Slider::paint(UiPainter& painter, const WidgetView& view) const {
    const Geometry g = geometry(view.rect);
    const float thick = g.radius * 0.7f;
    const float x = g.left + (g.right - g.left) * normalizedValue();
    // Reaches half a thickness past both ends, so the rounded caps lie outside the handle's run.
    const ScreenRect track{{g.left - thick * 0.5f, g.y - thick * 0.5f},
                           {g.right + thick * 0.5f, g.y + thick * 0.5f}};
    painter.fillRect(track, stateColor(trackColor), thick * 0.5f);
    const ScreenRect fill{track.min, {x, track.max.y}};
    if (fill.width() > 0) painter.fillRect(fill, stateColor(fillColor), thick * 0.5f);
    painter.fillCircle({x, g.y - g.radius * 0.12f}, g.radius, theme::kShadow);
    painter.fillCircle({x, g.y}, g.radius,
                       isInteractable() ? handleColor : theme::lighten(theme::kDisabled, 0.5f));
    painter.fillCircle({x, g.y}, g.radius * 0.45f, stateColor(fillColor));
}

void Slider::describe(Fields& f) {
    describeSelectable(f);
    f.field("minValue", &Slider::minValue);
    f.field("maxValue", &Slider::maxValue);
    // Bound to value_ directly, so reading it in passes neither constrain() nor onValueChanged.
    f.field("value", &Slider::value_);
    f.field("wholeNumbers", &Slider::wholeNumbers);
    f.field("fillColor", &Slider::fillColor);
    f.field("trackColor", &Slider::trackColor);
    f.field("handleColor", &Slider::handleColor);
    f.field("onValueChanged", &Slider::onValueChanged);
}

} // namespace topbin
