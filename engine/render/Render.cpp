/*
 * Fills the component registry that reflection looks types up in, each under its own class name,
 * and hands the scene loader a function pointer to call for its materials.
 */
#include "engine/render/Render.h"

#include "engine/core/Reflection.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/SceneLoader.h"

namespace topbin {

void registerRenderComponents() {
    auto& r = ComponentRegistry::instance();
    r.add<Camera>("Camera");
    r.add<MeshRenderer>("MeshRenderer");
    r.add<TrailRenderer>("TrailRenderer");
    r.add<Light>("Light");
    setMaterialDefiner(&MaterialLibrary::define);
}

} // namespace topbin
