#pragma once
// Opaque meshes draw near to far so that the depth test throws away what is hidden before it is
// shaded. Near is how close the eye can come to a mesh's box, with two kinds of mesh set apart:
// the ground layers under the eye (a pitch, the wider grass under it) can hide nothing that stands
// on them, so they follow everything else, the highest first; and what is all round the eye (a
// sky dome) is behind everything, so it comes last.

#include "engine/core/Math.h"

namespace topbin {

/// The distance from `eye` to the nearest point of `box`'s surface: outside it, to the box; inside
/// it, to its nearest face. Never negative.
float nearestSurfaceDistance(const Bounds& box, const Vec3& eye);

/// Where an opaque mesh's box comes in the drawing order seen from `eye`: lower keys first.
struct OpaqueOrder {
    enum Layer { Standing, Ground, AllRound };
    Layer layer = Standing;
    float first = 0;  ///< Ground: the layer's depth below the eye; otherwise the nearest distance
    float second = 0; ///< Ground: the nearest distance
    bool operator<(const OpaqueOrder& o) const {
        if (layer != o.layer) return layer < o.layer;
        if (first != o.first) return first < o.first;
        return second < o.second;
    }
};
OpaqueOrder opaqueOrder(const Bounds& box, const Vec3& eye);

} // namespace topbin
