#pragma once
// Bezier curves by de Casteljau's repeated interpolation, with an eased curve parameter.

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

#include <vector>

namespace topbin {

class Bezier {
public:
    /// The curve of `control` at parameter t in [0, 1], every interpolation eased: a + (b - a) * e(t).
    /// One control point gives that point; none gives the zero vector.
    static Vec3 sample(const std::vector<Vec3>& control, float t, Ease ease);

    /// `slices` + 2 samples into `out` (replaced): sample k at t = k / (slices + 1), so the first
    /// is the first control point and the last the last one. A negative slice count counts as 0.
    static void sample(const std::vector<Vec3>& control, int slices, Ease ease, std::vector<Vec3>& out);
};

} // namespace topbin
