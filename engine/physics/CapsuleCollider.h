#pragma once
// A capsule collider along one local axis. The axis scale stretches the height; the larger of
// the other two scales the radius. A height below twice the radius makes a sphere.

#include "engine/physics/Collider.h"

namespace topbin {

class CapsuleCollider : public Collider {
public:
    static void describe(Fields& f) {
        describeCollider(f);
        f.field("radius", &CapsuleCollider::radius_);
        f.field("height", &CapsuleCollider::height_);
        f.field("direction", &CapsuleCollider::direction_);
    }
    float radius() const { return radius_; } ///< metres
    void setRadius(float r) {
        radius_ = r;
        changed();
    }
    float height() const { return height_; } ///< end to end, metres
    void setHeight(float h) {
        height_ = h;
        changed();
    }
    int direction() const { return direction_; } ///< 0 x, 1 y, 2 z
    void setDirection(int axis) {
        direction_ = axis;
        changed();
    }
    ColliderGeometry geometry() const override {
        ColliderGeometry g;
        g.shape = ColliderShape::Capsule;
        g.radius = radius_;
        g.height = height_;
        g.direction = direction_;
        return g;
    }

private:
    float radius_ = 0.5f;
    float height_ = 2;
    int direction_ = 1;
};

} // namespace topbin
