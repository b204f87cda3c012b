/*
 * Makes a label grow and flash, then fade back to the size and colour that awake() recorded. pop()
 * only sets the time left; update() runs it down and draws each step from the recorded look, so
 * repeated pops do not add up.
 */
#include "game/flow/CounterPop.h"

#include "game/common/Accessibility.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/TextLabel.h"

#include <algorithm>

namespace topbin {

void CounterPop::awake() {
    label_ = gameObject().getComponent<TextLabel>();
    if (!label_) return;
    baseSize_ = label_->fontSize;
    baseColor_ = label_->color;
}

void CounterPop::pop() {
    left_ = duration;
    // Reduced motion keeps the flash, which says as much, and drops the jump.
    still_ = Accessibility::read(prefs()).reducedMotion;
}

float CounterPop::strength() const { return duration > 0 ? std::clamp(left_ / duration, 0.0f, 1.0f) : 0.0f; }

void CounterPop::update() {
    if (!label_ || left_ <= 0) return;
    left_ = std::max(0.0f, left_ - time().unscaledDeltaTime());
    // Up fast, down slowly: the peak is the change itself.
    const float s = strength();
    // Squared, so at half the time the strength 0.5 gives 0.25, and a growth of 0.45 adds about 11
    // %. The last step has k = 0 and restores the recorded look.
    const float k = s * s;
    label_->fontSize = baseSize_ * (1 + (still_ ? 0.0f : growth) * k);
    auto mix = [k](float a, float b) { return a + (b - a) * k; };
    label_->color = {mix(baseColor_.r, flash.r), mix(baseColor_.g, flash.g), mix(baseColor_.b, flash.b),
                     mix(baseColor_.a, flash.a)};
}

void CounterPop::describe(Fields& f) {
    f.field("duration", &CounterPop::duration);
    f.field("growth", &CounterPop::growth);
    f.field("flash", &CounterPop::flash);
}

} // namespace topbin
