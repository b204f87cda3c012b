#pragma once
// The bones of an animator: every object below the animator's object, named by path
// ("Hips/Spine/UpperArm.L"). Bones are ordinary transforms, so colliders and renderers ride them.

#include "engine/core/Math.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace topbin {

class SceneObject;
class Transform;

class Skeleton {
public:
    /// Collects the descendants of `root`, parents first; their current rotations are the rest pose.
    void build(SceneObject& root);
    void clear() { bones_.clear(); }
    /// Index of the bone at `path`, or -1.
    int find(std::string_view path) const;
    size_t size() const { return bones_.size(); }
    /// The bone's transform, or nullptr once its object is destroyed.
    Transform* bone(size_t i) const;
    const std::string& path(size_t i) const { return bones_[i].path; }
    const Quat& rest(size_t i) const { return bones_[i].rest; }
    const Vec3& restPosition(size_t i) const { return bones_[i].restPosition; }

private:
    struct Bone {
        std::string path;
        std::weak_ptr<SceneObject> object;
        SceneObject* raw = nullptr; ///< the same object, read while `object` has not expired
        Quat rest{1, 0, 0, 0};
        Vec3 restPosition{0};
    };
    void collect(SceneObject& obj, const std::string& prefix);
    std::vector<Bone> bones_;
};

} // namespace topbin
