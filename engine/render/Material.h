#pragma once
// A material: a shader looked up by name, a tint colour, named colour properties and a main
// texture. Materials are shared assets: every renderer that names one draws with the same object.

#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/render/Texture.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace topbin {

class Material {
public:
    explicit Material(std::string name = "", std::string shader = "Diffuse");

    std::string name;
    Color color{1, 1, 1, 1}; ///< the "_Color" property
    TextureRef mainTexture;  ///< the "_MainTex" property
    /// Draw order: lower first. -1 takes the shader's: kQueueGeometry, or kQueueTransparent for
    /// blended shaders. Queues up to kQueueOpaqueLast draw opaque (near to far); later ones blend,
    /// far to near within a queue (markings on the grass: 2900, under every other blend).
    int renderQueue = -1;
    static constexpr int kQueueGeometry = 2000, kQueueOpaqueLast = 2500, kQueueTransparent = 3000;
    int queue() const {
        return renderQueue >= 0 ? renderQueue : blended() ? kQueueTransparent : kQueueGeometry;
    }
    /// Drawn with alpha blending: the "Transparent/" shaders and "Unlit/Tint".
    bool blended() const { return transparent() || shader_ == "Unlit/Tint"; }

    const std::string& shader() const { return shader_; }
    /// Switches to a known shader; an unknown name is logged and changes nothing.
    bool setShader(std::string_view shaderName);
    /// Shaders the renderer draws under "Transparent/" are blended and sorted back to front.
    bool transparent() const { return shader_.starts_with("Transparent/"); }

    /// A colour property by name ("_Color" is `color`); a property never set reads white.
    Color getColor(std::string_view property) const;
    void setColor(std::string_view property, const Color& c);
    /// The named colours other than "_Color", in the order they were first set.
    const std::vector<std::pair<std::string, Color>>& colors() const { return colors_; }

    static bool isKnownShader(std::string_view shaderName);
    static std::span<const std::string_view> shaderNames();

private:
    std::string shader_;
    std::vector<std::pair<std::string, Color>> colors_;
};

using MaterialRef = std::shared_ptr<Material>;

/// A material field is the name of a material of the scene's "materials" block, or null.
TOPBIN_FIELD_TRAITS(MaterialRef);

} // namespace topbin
