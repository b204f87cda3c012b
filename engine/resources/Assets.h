#pragma once
// The engine's loaded assets, one cache per kind. Loaders take the Assets they fill; the
// engine's are reached through Engine::assets() (and FieldContext::assets() while a file loads).

#include "engine/resources/Cache.h"
#include "engine/resources/Resources.h"

#include <memory>

namespace topbin {

class Texture;
class Material;
class Mesh;
class AudioClip;
struct AnimationClip;
struct AnimatorController;
struct Prefab;

struct Assets {
    Cache<ImageData> images;                           ///< by resource path, stand-ins included
    Cache<std::weak_ptr<Texture>> textures;            ///< by resource path, while something holds one
    Cache<std::shared_ptr<Material>> materials;        ///< named materials of the loaded scenes
    Cache<std::weak_ptr<const Mesh>> meshes;           ///< built shapes, by their description
    Cache<std::shared_ptr<AudioClip>> sounds;          ///< by resource path, silent stand-ins included
    Cache<std::shared_ptr<const AnimationClip>> clips; ///< by clip name
    Cache<std::shared_ptr<const AnimatorController>> controllers; ///< by controller name
    Cache<std::shared_ptr<const Prefab>> prefabs;                 ///< by file, checked
    Cache<std::shared_ptr<const Prefab>>
        prefabsInProgress; ///< by file, being checked (self-naming templates)

    void clear() {
        images.clear(), textures.clear(), materials.clear(), meshes.clear(), sounds.clear();
        clips.clear(), controllers.clear(), prefabs.clear(), prefabsInProgress.clear();
    }
};

} // namespace topbin
