#pragma once
// A texture by resource path ("Uniform/UniformFootball_Brazil"). Headless it is only the path;
// the renderer attaches the image when it first draws it.

#include "engine/core/Reflection.h"

#include <memory>
#include <string>

namespace topbin {

class Texture {
public:
    explicit Texture(std::string path) : path_(std::move(path)) {}
    const std::string& path() const { return path_; }

    /// The one handle in `assets` for a resource path, shared while anything holds it; nullptr
    /// for "".
    static std::shared_ptr<Texture> load(Assets& assets, const std::string& path);

private:
    std::string path_;
};

using TextureRef = std::shared_ptr<Texture>;

/// A texture field is its resource path, or null for none.
TOPBIN_FIELD_TRAITS(TextureRef);

} // namespace topbin
