/*
 * Turns anchors, pivot, offset and size into a screen rectangle inside the parent's, and grows a
 * rectangle about its centre.
 */
#include "engine/ui/UiRect.h"

#include <algorithm>

namespace topbin {

ScreenRect ScreenRect::grownTo(float minSide) const {
    Vec2 half = glm::max(size(), Vec2(minSide)) * 0.5f;
    Vec2 c = center();
    return {c - half, c + half};
}

ScreenRect UiRect::place(const ScreenRect& parent, float scale, bool mirrored) const {
    Vec2 amin = anchorMin, amax = anchorMax, piv = pivot, off = offset;
    if (mirrored) {
        // The anchors swap ends so that min stays left of max: 0.1 to 0.3 becomes 0.7 to 0.9.
        amin.x = 1 - anchorMax.x;
        amax.x = 1 - anchorMin.x;
        piv.x = 1 - pivot.x;
        off.x = -offset.x;
    }
    const Vec2 span = parent.size();
    const Vec2 lo = parent.min + span * amin;
    const Vec2 hi = parent.min + span * amax;
    // A size that eats more than the anchors' span leaves an empty rectangle, not an inside-out one.
    const Vec2 extent = glm::max(hi - lo + size * scale, Vec2(0));
    // The pivot picks a point between the anchors, then the same fraction of the rectangle. Parent
    // 0 to 200, anchors 0 and 1, pivot 0.5, size -20, scale 2: extent 160, from 20 to 180.
    const Vec2 pivotAt = glm::mix(lo, hi, piv) + off * scale;
    const Vec2 min = pivotAt - piv * extent;
    return {min, min + extent};
}

void UiRect::describe(Fields& f) {
    f.field("anchorMin", &UiRect::anchorMin);
    f.field("anchorMax", &UiRect::anchorMax);
    f.field("pivot", &UiRect::pivot);
    f.field("offset", &UiRect::offset);
    f.field("size", &UiRect::size);
    f.field("mirrorable", &UiRect::mirrorable);
}

} // namespace topbin
