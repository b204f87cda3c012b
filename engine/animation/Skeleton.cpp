/*
 * Flattens the objects below a root into a depth-first list of bones, whose indices hold until the
 * next build or clear.
 */
#include "engine/animation/Skeleton.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace topbin {

void Skeleton::build(SceneObject& root) {
    bones_.clear();
    collect(root, "");
}

void Skeleton::collect(SceneObject& obj, const std::string& prefix) {
    for (Transform* child : obj.transform().children()) {
        SceneObject& c = child->gameObject();
        if (c.destroyed()) continue;
        std::string path = prefix.empty() ? c.name() : prefix + "/" + c.name();
        // The first of two siblings with the same name keeps the path; the second gets no bone,
        // but its children are still walked under that shared path.
        if (find(path) < 0)
            bones_.push_back({path, c.weak_from_this(), &c, child->localRotation(), child->localPosition()});
        collect(c, path);
    }
}

int Skeleton::find(std::string_view path) const {
    for (size_t i = 0; i < bones_.size(); ++i)
        if (bones_[i].path == path) return int(i);
    return -1;
}

Transform* Skeleton::bone(size_t i) const {
    // No lock: nothing frees the object between this check and the caller's use of it.
    const Bone& b = bones_[i];
    return !b.object.expired() && !b.raw->destroyed() ? &b.raw->transform() : nullptr;
}

} // namespace topbin
