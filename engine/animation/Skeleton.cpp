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
        if (find(path) < 0)
            bones_.push_back({path, c.weak_from_this(), child->localRotation(), child->localPosition()});
        collect(c, path);
    }
}

int Skeleton::find(std::string_view path) const {
    for (size_t i = 0; i < bones_.size(); ++i)
        if (bones_[i].path == path) return int(i);
    return -1;
}

Transform* Skeleton::bone(size_t i) const {
    auto obj = bones_[i].object.lock();
    return obj && !obj->destroyed() ? &obj->transform() : nullptr;
}

} // namespace topbin
