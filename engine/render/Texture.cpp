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
    const Json& j = in.json();
    if (j.is_null()) {
        v = nullptr;
        return;
    }
    if (!j.is_string() || j.get<std::string>().empty()) c.fail("expected a texture path or null");
    v = Texture::load(c.assets(), j.get<std::string>());
}

void FieldTraits<TextureRef>::write(const TextureRef& v, JsonOut& out) {
    out.json() = v ? Json(v->path()) : Json(nullptr);
}

} // namespace topbin
