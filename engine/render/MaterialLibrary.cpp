/*
 * Builds materials from JSON definitions, stores them by name in Assets, and resolves material
 * fields to them. define fills a fresh Material key by key and puts it in the library only once
 * every key has passed, so a failure leaves the stored materials as they were. Reading a field
 * looks its name up through get, so a material must be defined before any component that names it
 * is read.
 */
#include "engine/render/MaterialLibrary.h"

#include "engine/core/FieldJson.h"
#include "engine/resources/Assets.h"

#include <algorithm>

namespace topbin {

namespace {

// Leaves out untouched on failure and puts the reason in error, prefixed with what.
bool readColor(const Json& j, Color& out, const std::string& what, std::string& error) {
    // The array test comes first, so size and elements are examined only on an array.
    bool ok = j.is_array() && (j.size() == 3 || j.size() == 4) &&
              std::all_of(j.begin(), j.end(), [](const Json& e) { return e.is_number(); });
    if (!ok) {
        error = what + " must be an array of 3 or 4 numbers (r, g, b[, a])";
        return false;
    }
    // Alpha defaults to opaque: [1, 0, 0] reads as (1, 0, 0, 1).
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
    return true;
}

// Checks the whole definition before the library changes.
bool defineMaterial(Assets& assets, const std::string& name, const Json& def, std::string& error) {
    if (name.empty()) {
        error = "a material needs a name";
        return false;
    }
    if (!def.is_object()) {
        error = "material '" + name + "' must be a JSON object";
        return false;
    }
    std::string shader = "Diffuse";
    // A new object each time, even for a name already in use, so holders of the earlier material
    // see no change.
    auto m = std::make_shared<Material>(name);
    for (auto it = def.begin(); it != def.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = *it;
        if (key == "shader") {
            // The type is tested before the value is fetched as a string; the other keys below
            // follow the same order.
            if (!v.is_string() || !Material::isKnownShader(v.get<std::string>())) {
                std::string known;
                for (auto s : Material::shaderNames())
                    known += (known.empty() ? "" : ", ") + std::string(s);
                error = "\"shader\" must be one of " + known;
                return false;
            }
            shader = v.get<std::string>();
        } else if (key == "color") {
            if (!readColor(v, m->color, "\"color\"", error)) return false;
        } else if (key == "texture") {
            // Null means the same as leaving the key out: no texture.
            if (v.is_null()) continue;
            if (!v.is_string() || v.get<std::string>().empty()) {
                error = "\"texture\" must be a texture path or null";
                return false;
            }
            m->mainTexture = Texture::load(assets, v.get<std::string>());
        } else if (key == "renderQueue") {
            // -1, the in-memory mark for the shader's own queue, is refused here; a definition
            // asks for that by omitting the key.
            if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 5000) {
                error = "\"renderQueue\" must be a whole number from 0 to 5000";
                return false;
            }
            m->renderQueue = v.get<int>();
        } else if (key == "colors") {
            if (!v.is_object()) {
                error = "\"colors\" must be an object of property names to colours";
                return false;
            }
            for (auto c = v.begin(); c != v.end(); ++c) {
                Color col;
                if (!readColor(*c, col, "colour \"" + c.key() + "\"", error)) return false;
                // A "_Color" entry lands in m->color, the same field the "color" key fills.
                m->setColor(c.key(), col);
            }
        } else {
            // Unknown keys are errors, so a misspelt key is reported instead of being silently
            // ignored.
            error = "unknown key \"" + key + "\" in material '" + name +
                    "' (shader, color, texture, colors, renderQueue)";
            return false;
        }
    }
    // The name was checked in the loop or is still "Diffuse", so this cannot be refused.
    m->setShader(shader);
    assets.materials.put(name, std::move(m));
    return true;
}

} // namespace

std::shared_ptr<Material> MaterialLibrary::get(Assets& assets, const std::string& name) {
    // find gives a pointer to the stored reference, or null when the name is absent; the caller
    // gets its own shared reference.
    std::shared_ptr<Material>* m = assets.materials.find(name);
    return m ? *m : nullptr;
}

Status MaterialLibrary::define(Assets& assets, const std::string& name, const JsonIn& definition) {
    std::string error;
    if (!defineMaterial(assets, name, definition.json(), error)) return Status::failure(error);
    return {};
}

std::vector<std::string> MaterialLibrary::names(Assets& assets) { return assets.materials.keys(); }

void FieldTraits<MaterialRef>::read(MaterialRef& v, const JsonIn& in, FieldContext& c) {
    std::string name;
    // Without a usable name the field becomes null and the lookup is skipped.
    if (!detail::readName(in.json(), c, "expected a material name or null", false, name)) {
        v = nullptr;
        return;
    }
    v = MaterialLibrary::get(c.assets(), name);
    // An unknown name also leaves the field null, but is reported through the context.
    if (!v) c.fail("unknown material '" + name + "'");
}

void FieldTraits<MaterialRef>::write(const MaterialRef& v, JsonOut& out) {
    // Only the name is written, so reading it back needs a material of that name in the library.
    out.json() = v ? Json(v->name) : Json(nullptr);
}

} // namespace topbin
