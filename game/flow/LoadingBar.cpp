/*
 * Adds up frame time and shows its share of the loading timer as the fill's right anchor and a
 * whole percentage.
 */
#include "game/flow/LoadingBar.h"

#include "engine/core/Time.h"

#include <algorithm>
#include <string>

namespace topbin {

float LoadingBar::progress() const {
    const float wait = _loading ? _loading->timer : 0.0f;
    // A missing loading object or a zero wait counts as finished, which also avoids dividing by
    // zero.
    return wait > 0 ? std::clamp(elapsed_ / wait, 0.0f, 1.0f) : 1.0f;
}

void LoadingBar::update() {
    elapsed_ += time().deltaTime();
    const float p = progress();
    if (fill) fill->anchorMax.x = p;
    const int percent = int(p * 100);
    // Starting from -1 makes even 0% count as a change on the first frame.
    if (label && percent != shownPercent_)
        label->text = "LOADING " + std::to_string(shownPercent_ = percent) + "%";
}

void LoadingBar::describe(Fields& f) {
    f.field("_loading", &LoadingBar::_loading);
    f.field("fill", &LoadingBar::fill);
    f.field("label", &LoadingBar::label);
}

} // namespace topbin
