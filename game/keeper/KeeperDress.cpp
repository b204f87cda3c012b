/*
 * Copies looks by walking the kit's tree and the keeper's tree together, pairing parts by name. A
 * part with no partner, or a pair without a mesh renderer on both sides, keeps its look, though
 * the walk still goes on below such a pair.
 */
#include "game/keeper/KeeperDress.h"

#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"

#include <string>

namespace topbin {

namespace {

/// The model's part and the keeper's part at the same place in their trees.
void wear(SceneObject& from, SceneObject& to) {
    auto* source = from.getComponent<MeshRenderer>();
    auto* target = to.getComponent<MeshRenderer>();
    if (source && target) {
        // activeSelf is the part's own flag, so a hidden kit model does not hide the keeper's
        // parts.
        to.setActive(from.activeSelf());
        target->mesh = source->mesh;
        target->size = source->size;
        target->radius = source->radius;
        target->height = source->height;
        target->taper = source->taper;
        auto& mine = target->sharedMaterials();
        const auto& theirs = source->sharedMaterials();
        for (size_t i = 0; i < mine.size() && i < theirs.size(); ++i) {
            if (!mine[i] || !theirs[i] || mine[i] == theirs[i]) continue;
            // The assignment overwrites the whole material, name included, so the keeper's name is
            // kept aside and put back.
            std::string name = mine[i]->name;
            *mine[i] = *theirs[i];
            mine[i]->name = std::move(name);
        }
    }
    for (Transform* child : from.transform().children()) {
        SceneObject& part = child->gameObject();
        if (SceneObject* same = to.find(part.name())) wear(part, *same);
    }
}

} // namespace

void KeeperDress::dress() {
    if (!_kit) return;
    for (const Ref<SceneObject>& keeper : _keepers) {
        if (!keeper) continue;
        // Starts at the children, so the kit's hidden root does not pass its own state on.
        for (Transform* child : _kit->transform().children()) {
            SceneObject& part = child->gameObject();
            if (SceneObject* same = keeper->find(part.name())) wear(part, *same);
        }
    }
    Log::info("goalkeeper dressed in " + gameObject().name());
}

void KeeperDress::describe(Fields& f) {
    f.field("_kit", &KeeperDress::_kit);
    f.field("_keepers", &KeeperDress::_keepers);
}

} // namespace topbin
