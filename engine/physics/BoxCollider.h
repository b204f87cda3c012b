#pragma once
// A box collider, scaled by the object's scale.

#include "engine/physics/Collider.h"

namespace topbin {

class BoxCollider : public Collider {
public:
    static void describe(Fields& f) {
        describeCollider(f);
        f.field("size", &BoxCollider::size_);
    }
    const Vec3& size() const { return size_; } ///< full edge lengths, metres
    void setSize(const Vec3& s) {
        size_ = s;
        changed();
    }
    ColliderGeometry geometry() const override {
        ColliderGeometry g;
        g.shape = ColliderShape::Box;
        g.size = size_;
        return g;
    }

private:
    Vec3 size_{1};
};

} // namespace topbin
