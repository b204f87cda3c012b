#pragma once
// A trail behind a moving object: the positions it passed through over the last `time` seconds
// of scaled time.

#include "engine/render/Renderer.h"

#include <vector>

namespace topbin {

class TrailRenderer : public Renderer {
public:
    static void describe(Fields& f);

    float time = 5;                 ///< seconds a point stays; 0 clears the trail at once
    bool emitting = true;           ///< adds points while the object moves
    float minVertexDistance = 0.1f; ///< metres between points
    float startWidth = 1;           ///< metres at the object
    float endWidth = 0;             ///< metres at the oldest point

    struct Point {
        Vec3 position{0};
        double time = 0; ///< scaled time it was added
    };
    /// Oldest first; the newest is at most `minVertexDistance` behind the object.
    const std::vector<Point>& points() const { return points_; }
    int positionCount() const { return int(points_.size()); }
    void clear() { points_.clear(); }

    /// The box around the points, or the object's position when there are none.
    Bounds bounds() const override;

    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;

private:
    std::vector<Point> points_;
};

} // namespace topbin
