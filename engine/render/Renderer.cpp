/*
 * Keeps a list of material slots and turns shared ones into private copies on request. The shared
 * accessors touch slot 0 only, while material() and materials() go through ownCopy, which replaces
 * the slot itself.
 */
#include "engine/render/Renderer.h"

#include "engine/core/SceneObject.h"

#include <algorithm>

namespace topbin {

void Renderer::describeRenderer(Fields& f) { f.field("materials", &Renderer::materials_); }

Material& Renderer::sharedMaterial() {
    if (materials_.empty() || !materials_[0]) {
        if (materials_.empty()) materials_.emplace_back();
        materials_[0] = std::make_shared<Material>(gameObject().name());
    }
    return *materials_[0];
}

void Renderer::setSharedMaterial(MaterialRef m) {
    if (materials_.empty()) materials_.emplace_back();
    materials_[0] = std::move(m);
}

MaterialRef Renderer::ownCopy(size_t i) {
    MaterialRef& slot = materials_[i];
    // Finding the slot among the copies stops a second copy. After setSharedMaterial puts in
    // another material the search fails, and the next call copies that one.
    if (slot && std::find(copies_.begin(), copies_.end(), slot) != copies_.end()) return slot;
    slot = slot ? std::make_shared<Material>(*slot) : std::make_shared<Material>(gameObject().name());
    slot->name += " (Instance)";
    copies_.push_back(slot);
    return slot;
}

Material& Renderer::material() {
    if (materials_.empty()) materials_.emplace_back();
    return *ownCopy(0);
}

std::vector<MaterialRef>& Renderer::materials() {
    for (size_t i = 0; i < materials_.size(); ++i)
        ownCopy(i);
    return materials_;
}

} // namespace topbin
