#pragma once
// Bullet-side state behind the physics components. Included by engine/physics sources only:
// Bullet types never reach a public header.

#include "engine/core/Math.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace topbin {

class Collider;
class RigidBody;

inline btVector3 toBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion toBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 toVec(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }
inline Quat toQuat(const btQuaternion& q) {
    return Quat(float(q.w()), float(q.x()), float(q.y()), float(q.z()));
}
inline btTransform toBt(const Vec3& p, const Quat& q) { return btTransform(toBt(q), toBt(p)); }

/// What a Bullet collision object's user index says its user pointer is.
enum ProxyKind : int { kNoProxy = -1, kBodyProxy = 1, kStaticProxy = 2 };

struct BodyProxy;

/// One collider in the world: its own shape, and either a body that carries it (as the body's
/// shape or a compound child) or, without a body, a static object of its own.
struct ColliderProxy {
    Collider* component = nullptr;
    uint64_t id = 0; ///< never reused, so a contact pair outlives neither side's identity
    std::unique_ptr<btCollisionShape> shape;
    float innerRadius = 0; ///< radius of the largest sphere inside the shape (CCD sweeps)
    BodyProxy* body = nullptr;
    std::unique_ptr<btRigidBody> staticObject; ///< when there is no body
    bool staticInWorld = false;
    bool shapeDirty = true;
    bool materialDirty = true;
    Vec3 builtScale{0};
    uint64_t scaleVersion = ~uint64_t(0);           ///< transform version at the last scale check
    uint64_t poseVersion = ~uint64_t(0);            ///< transform version at the last pose push
    btTransform local = btTransform::getIdentity(); ///< pose in the body's frame (compound child)
    float friction = 0.6f;
    float restitution = 0;
};

/// One rigid body in the world, with the colliders that make up its shape.
struct BodyProxy {
    RigidBody* component = nullptr;
    std::unique_ptr<btRigidBody> rb;
    std::unique_ptr<btCompoundShape> compound; ///< when the shape is not one centred collider
    std::vector<ColliderProxy*> colliders;     ///< compound child order
    bool direct = false;                       ///< the shape is colliders[0]'s own shape
    bool inWorld = false;
    bool shapeDirty = true;
    uint64_t writtenVersion = ~uint64_t(0); ///< transform version after the last pose write
    Vec3 preStepVelocity{0};                ///< m/s, at the start of the current step
};

/// The collider a contact or ray hit on `object` belongs to; `childIndex` is the compound child.
inline ColliderProxy* colliderOf(const btCollisionObject* object, int childIndex) {
    if (!object) return nullptr;
    switch (object->getUserIndex()) {
    case kStaticProxy:
        return static_cast<ColliderProxy*>(object->getUserPointer());
    case kBodyProxy: {
        auto* b = static_cast<BodyProxy*>(object->getUserPointer());
        if (b->colliders.empty()) return nullptr;
        if (b->direct || childIndex < 0 || size_t(childIndex) >= b->colliders.size()) return b->colliders[0];
        return b->colliders[size_t(childIndex)];
    }
    default:
        return nullptr;
    }
}

} // namespace topbin
