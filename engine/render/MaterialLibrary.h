#pragma once
// The named materials of the loaded scenes. The scene loader defines each entry of a file's
// "materials" block before it reads components, so material fields can name them:
//   "materials": { "MarkerCenter": { "shader": "Transparent/Diffuse", "color": [1, 1, 1, 1],
//                                    "texture": "Marker/center",
//                                    "colors": { "_TintColor": [1, 1, 1, 0.5] } } }
// Every key is optional: "shader" defaults to "Diffuse", colours to white, "texture" to none,
// "renderQueue" (a whole number, see Material) to the shader's.

#include "engine/core/Reflection.h"
#include "engine/core/Result.h"
#include "engine/render/Material.h"

#include <memory>
#include <string>
#include <vector>

namespace topbin {

struct Assets;

class MaterialLibrary {
public:
    /// The material of that name in `assets`, or nullptr.
    static std::shared_ptr<Material> get(Assets& assets, const std::string& name);
    /// Defines (or redefines) a material. A redefinition makes a new object: renderers that hold
    /// the old one keep it. On a bad definition returns false with a one-line `error` and leaves
    /// the library as it was.
    static Status define(Assets& assets, const std::string& name, const JsonIn& definition);
    static std::vector<std::string> names(Assets& assets);
};

} // namespace topbin
