#include "engine/ui/UiRect.h"

#include <algorithm>

namespace topbin {

ScreenRect ScreenRect::grownTo(float minSide) const {
    Vec2 half = glm::max(size(), Vec2(minSide)) * 0.5f;
    Vec2 c = center();
    return {c - half, c + half};
}

ScreenRect UiRect::place(const ScreenRect& parent, float scale) const {
    const Vec2 span = parent.size();
    const Vec2 lo = parent.min + span * anchorMin;
    const Vec2 hi = parent.min + span * anchorMax;
    // A size that eats more than the anchors' span leaves an empty rectangle, not an inside-out one.
    const Vec2 extent = glm::max(hi - lo + size * scale, Vec2(0));
    const Vec2 pivotAt = glm::mix(lo, hi, pivot) + offset * scale;
    const Vec2 min = pivotAt - pivot * extent;
    return {min, min + extent};
}

void UiRect::describe(Fields& f) {
    f.field("anchorMin", &UiRect::anchorMin);
    f.field("anchorMax", &UiRect::anchorMax);
    f.field("pivot", &UiRect::pivot);
    f.field("offset", &UiRect::offset);
    f.field("size", &UiRect::size);
}

} // namespace topbin
