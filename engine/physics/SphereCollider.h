#pragma once
// A sphere collider; the object's largest scale axis scales the radius.

#include "engine/physics/Collider.h"

namespace topbin {

class SphereCollider : public Collider {
public:
    static void describe(Fields& f) {
        describeCollider(f);
        f.field("radius", &SphereCollider::radius_);
    }
    float radius() const { return radius_; } ///< metres
    void setRadius(float r) {
        radius_ = r;
        changed();
    }
    ColliderGeometry geometry() const override {
        ColliderGeometry g;
        g.shape = ColliderShape::Sphere;
        g.radius = radius_;
        return g;
    }

private:
    float radius_ = 0.5f;
};

} // namespace topbin
