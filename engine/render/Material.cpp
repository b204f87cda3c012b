/*
 * Holds a material's shader name and colours, and checks each shader name against one fixed table,
 * so shader_ is always a name from kShaders. The "_Color" property is routed to the public color
 * field; other names live in a small list searched from the front.
 */
#include "engine/render/Material.h"

#include "engine/core/Log.h"

#include <array>

namespace topbin {

namespace {
// "Unlit/Texture" is opaque and ignores the light: the sky.
constexpr std::array<std::string_view, 4> kShaders = {"Diffuse", "Transparent/Diffuse", "Unlit/Tint",
                                                      "Unlit/Texture"};
constexpr std::string_view kColorProperty = "_Color";
} // namespace

Material::Material(std::string n, std::string shader) : name(std::move(n)), shader_(std::move(shader)) {
    // An unknown shader falls back to Diffuse here, whereas setShader keeps the current one. The
    // message uses the member name, since n has been moved from.
    if (!isKnownShader(shader_)) {
        Log::error("material '" + name + "': unknown shader '" + shader_ + "', using Diffuse");
        shader_ = "Diffuse";
    }
}

bool Material::setShader(std::string_view shaderName) {
    if (!isKnownShader(shaderName)) {
        Log::error("material '" + name + "': unknown shader '" + std::string(shaderName) + "'");
        return false;
    }
    shader_ = std::string(shaderName);
    return true;
}

Color Material::getColor(std::string_view property) const {
    if (property == kColorProperty) return color;
    for (auto& [n, c] : colors_)
        if (n == property) return c;
    return Color{};
}

void Material::setColor(std::string_view property, const Color& c) {
    if (property == kColorProperty) {
        color = c;
        return;
    }
    for (auto& [n, value] : colors_)
        if (n == property) {
            value = c;
            return;
        }
    // Appended only after the search found no entry, so names stay unique and in first-set order.
    colors_.emplace_back(std::string(property), c);
}

bool Material::isKnownShader(std::string_view shaderName) {
    for (auto s : kShaders)
        if (s == shaderName) return true;
    return false;
}

std::span<const std::string_view> Material::shaderNames() { return kShaders; }

} // namespace topbin
