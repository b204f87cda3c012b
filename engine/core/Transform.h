#pragma once
// Position, rotation and scale of a scene object, relative to its parent.

#include "engine/core/Math.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace topbin {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& gameObject() const { return *owner_; }
    bool destroyed() const;

    // Local space (relative to the parent).
    const Vec3& localPosition() const { return localPosition_; }
    void setLocalPosition(const Vec3& p);
    const Quat& localRotation() const { return localRotation_; }
    void setLocalRotation(const Quat& q);
    Vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
    void setLocalEulerAngles(const Vec3& degrees) { setLocalRotation(quatFromEuler(degrees)); }
    const Vec3& localScale() const { return localScale_; }
    void setLocalScale(const Vec3& s);

    // World space.
    Vec3 position() const { return Vec3(localToWorldMatrix()[3]); }
    void setPosition(const Vec3& p);
    Quat rotation() const {
        localToWorldMatrix();
        return worldRotation_;
    }
    void setRotation(const Quat& q);
    Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
    void setEulerAngles(const Vec3& degrees) { setRotation(quatFromEuler(degrees)); }
    Vec3 lossyScale() const;
    const Mat4& localToWorldMatrix() const { return dirty_ ? cleanPose() : world_; }
    Mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

    Vec3 transformPoint(const Vec3& p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1)); }
    /// Rotation only: unaffected by scale and position.
    Vec3 transformDirection(const Vec3& d) const { return rotation() * d; }
    Vec3 inverseTransformPoint(const Vec3& p) const { return Vec3(worldToLocalMatrix() * Vec4(p, 1)); }
    Vec3 inverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }

    /// Points the forward axis at `target` with `up` as the up hint.
    void lookAt(const Vec3& target, const Vec3& up = Vec3(0, 1, 0));
    void lookAt(const Transform& target, const Vec3& up = Vec3(0, 1, 0)) { lookAt(target.position(), up); }
    /// Turns about a world axis through a world point, degrees.
    void rotateAround(const Vec3& point, const Vec3& axis, float degrees);
    /// Turns by Euler degrees in local space.
    void rotate(const Vec3& degrees);
    void translate(const Vec3& worldDelta) { setPosition(position() + worldDelta); }

    // Hierarchy.
    Transform* parent() const { return parent_; }
    /// Reparents; keeps the world pose when `worldPositionStays`.
    void setParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return int(children_.size()); }
    Transform* getChild(int i) const { return children_[size_t(i)]; }
    /// Descendant by a path of names, "Arm/Hand".
    Transform* find(std::string_view path) const;
    Transform* root();

    /// Differs from an earlier read after any change of this transform or of an ancestor. Reading
    /// it works out no pose: it is the sum of the chain's own move counts.
    uint64_t version() const {
        uint64_t v = 0;
        for (const Transform* t = this; t; t = t->parent_)
            v += t->moves_;
        return v;
    }

private:
    void markDirty();
    void markSubtreeDirty();
    /// Works out the world pose of a dirty transform (and of its dirty ancestors).
    const Mat4& cleanPose() const;
    void detachFromParent();

    SceneObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1};
    mutable Mat4 world_{1};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable bool dirty_ = false;
    uint64_t moves_ = 0; ///< own changes, raised on a reparenting so that version() only grows
};

} // namespace topbin
