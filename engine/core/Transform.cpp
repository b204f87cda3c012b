#include "engine/core/Transform.h"

#include "engine/core/SceneObject.h"

#include <algorithm>
#include <cstring>

namespace topbin {

bool Transform::destroyed() const { return owner_->destroyed(); }

void Transform::markDirty() {
    ++moves_;
    markSubtreeDirty();
}

void Transform::markSubtreeDirty() {
    // Cleaning a pose cleans its ancestors first, so under a dirty transform everything is dirty
    // already: the walk stops there.
    if (dirty_) return;
    dirty_ = true;
    for (Transform* c : children_)
        c->markSubtreeDirty();
}

namespace {

// Bit for bit, so a -0 or a NaN still counts as a change.
template <class T> bool same(const T& a, const T& b) { return std::memcmp(&a, &b, sizeof(T)) == 0; }

} // namespace

// Writing the value a transform already has is no move: the pose, its version and everything
// below stay clean (an animator writes every bone each frame, most of them unchanged).
void Transform::setLocalPosition(const Vec3& p) {
    if (same(p, localPosition_)) return;
    localPosition_ = p;
    markDirty();
}

void Transform::setLocalRotation(const Quat& q) {
    const Quat n = glm::normalize(q);
    if (same(n, localRotation_)) return;
    localRotation_ = n;
    markDirty();
}

void Transform::setLocalScale(const Vec3& s) {
    if (same(s, localScale_)) return;
    localScale_ = s;
    markDirty();
}

const Mat4& Transform::cleanPose() const {
    // Translation * rotation * scale, put together without the two matrix products.
    Mat4 local = glm::mat4_cast(localRotation_);
    if (localScale_ != Vec3(1)) {
        local[0] *= localScale_.x;
        local[1] *= localScale_.y;
        local[2] *= localScale_.z;
    }
    local[3] = Vec4(localPosition_, 1);
    if (parent_) {
        // Both are affine: the product's bottom row is (0, 0, 0, 1) and its last terms vanish.
        const Mat4& p = parent_->localToWorldMatrix();
        const Vec3 p0(p[0]), p1(p[1]), p2(p[2]), p3(p[3]);
        for (int c = 0; c < 3; ++c)
            world_[c] = Vec4(p0 * local[c].x + p1 * local[c].y + p2 * local[c].z, 0);
        world_[3] = Vec4(p0 * localPosition_.x + p1 * localPosition_.y + p2 * localPosition_.z + p3, 1);
        worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
    return world_;
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (Transform* p = parent_; p; p = p->parent_)
        s *= p->localScale_;
    return s;
}

void Transform::setPosition(const Vec3& p) {
    if (parent_)
        setLocalPosition(Vec3(parent_->worldToLocalMatrix() * Vec4(p, 1)));
    else
        setLocalPosition(p);
}

void Transform::setRotation(const Quat& q) {
    if (parent_)
        setLocalRotation(glm::inverse(parent_->rotation()) * q);
    else
        setLocalRotation(q);
}

void Transform::lookAt(const Vec3& target, const Vec3& up) {
    Vec3 d = target - position();
    if (sqrMagnitude(d) < 1e-12f) return;
    setRotation(lookRotation(d, up));
}

void Transform::rotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    Quat q = angleAxis(degrees, axis);
    Vec3 p = position();
    setPosition(point + q * (p - point));
    setRotation(q * rotation());
}

void Transform::rotate(const Vec3& degrees) { setLocalRotation(localRotation_ * quatFromEuler(degrees)); }

void Transform::detachFromParent() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent_ = nullptr;
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    for (Transform* p = parent; p; p = p->parent_)
        if (p == this) return; // refuse cycles
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    const uint64_t before = version();
    detachFromParent();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    owner_->refreshActiveInHierarchy();
    // Under a parent with fewer moves above it, the sum must still go up, here and below.
    const uint64_t above = parent_ ? parent_->version() : 0;
    if (moves_ + above < before) moves_ = before - above;
    if (worldPositionStays) {
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
        localScale_ = ws / glm::max(glm::abs(ps), Vec3(1e-6f)) * glm::sign(ps);
        markDirty();
        setRotation(wr);
        setPosition(wp);
    } else {
        markDirty();
    }
}

Transform* Transform::find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->owner_->name() == name) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return t;
}

} // namespace topbin
