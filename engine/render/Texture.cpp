#include "engine/render/Texture.h"

#include "engine/core/FieldJson.h"

namespace topbin {

void FieldTraits<TextureRef>::read(TextureRef& v, const JsonIn& in, FieldContext& c) {
    const Json& j = in.json();
    if (j.is_null()) {
        v = nullptr;
        return;
    }
    if (!j.is_string() || j.get<std::string>().empty()) c.fail("expected a texture path or null");
    v = Texture::load(j.get<std::string>());
}

void FieldTraits<TextureRef>::write(const TextureRef& v, JsonOut& out) {
    out.json() = v ? Json(v->path()) : Json(nullptr);
}

} // namespace topbin
