#pragma once
// GL textures by resource path: each path is read and uploaded once (with mipmaps, repeating),
// the first time something draws with it.

#include "engine/render/gl/Gl.h"

#include <string>
#include <unordered_map>

namespace topbin {
class Texture;
struct ImageData;
} // namespace topbin

namespace topbin {
struct Assets;
}

namespace topbin::gl {

class TextureCache {
public:
    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    /// Makes the white texture that stands for "no texture". On a GPU (`gpu`) textures blend
    /// between their two nearest mipmap levels and filter anisotropically where the driver can (the
    /// pitch at a grazing angle stays sharp); a software rasterizer reads the one nearest level,
    /// half the texels. Needs a current context.
    void init(bool gpu);
    /// The GL texture for a texture handle; the white one for none.
    GLuint get(Assets& assets, const Texture* texture);
    /// The GL texture for a resource path, its image read into `assets` (the loader's stand-in
    /// when the file is missing).
    GLuint get(Assets& assets, const std::string& path);
    /// Uploads RGBA8 pixels, top row first, as a mipmapped repeating texture.
    GLuint upload(const ImageData& image) const;

private:
    GLuint white_ = 0;
    float anisotropy_ = 1; ///< 1: the driver has no anisotropic filtering
    bool trilinear_ = true;
    std::unordered_map<std::string, GLuint> byPath_;
};

} // namespace topbin::gl
