/*
 * Hands out one shared texture object per path and maps it to and from JSON. The cache in the
 * assets holds weak pointers, so a texture dies with its last user and the next load makes a new
 * one in the same slot.
 */
#include "engine/render/Texture.h"

#include "engine/core/FieldJson.h"
#include "engine/resources/Assets.h"

namespace topbin {

std::shared_ptr<Texture> Texture::load(Assets& assets, const std::string& path) {
    if (path.empty()) return nullptr;
    std::weak_ptr<Texture>& slot = assets.textures.get(path, [] { return std::weak_ptr<Texture>(); });
    if (auto t = slot.lock()) return t;
    auto t = std::make_shared<Texture>(path);
    slot = t;
    return t;
}

void FieldTraits<TextureRef>::read(TextureRef& v, const JsonIn& in, FieldContext& c) {
    std::string path;
    v = detail::readName(in.json(), c, "expected a texture path or null", true, path)
            ? Texture::load(c.assets(), path)
            : nullptr;
}

void FieldTraits<TextureRef>::write(const TextureRef& v, JsonOut& out) {
    out.json() = v ? Json(v->path()) : Json(nullptr);
}

} // namespace topbin
