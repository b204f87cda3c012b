#pragma once
// Geometry routines the shot, the keeper and the wall share.

#include "engine/core/Math.h"

namespace topbin {

class Math3d {
public:
    /// `vector` scaled to length `size`; the zero vector for vectors shorter than 1e-5.
    static Vec3 SetVectorLength(Vec3 vector, float size);
    /// Where the line (linePoint, lineVec) meets the plane; false (and the origin) when they are
    /// parallel. Moves along the normalised lineVec, so lineVec is expected to be a unit vector.
    static bool LinePlaneIntersection(Vec3& intersection, Vec3 linePoint, Vec3 lineVec, Vec3 planeNormal,
                                      Vec3 planePoint);
};

} // namespace topbin
