/*
 * Turns decoded images into GL textures and remembers them by path. init has to run first: it
 * settles the filtering that upload applies and makes the white texture that get returns for a
 * null handle. A path seen for the first time goes through Resources::loadImage and upload, and
 * its id is then kept until the cache is destroyed. An id from a direct call to upload is not
 * recorded, so its caller has to delete it.
 */
#include "engine/render/gl/Textures.h"

#include "engine/render/MipChain.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"

#include <algorithm>
#include <cstring>

namespace topbin::gl {

namespace {
// EXT_texture_filter_anisotropic: the same tokens on desktop GL and GLES.
constexpr GLenum kTextureMaxAnisotropy = 0x84FE;
constexpr GLenum kMaxTextureMaxAnisotropy = 0x84FF;
constexpr float kAnisotropy = 4;
} // namespace

// The GL context must still be current when the cache is destroyed.
TextureCache::~TextureCache() {
    for (auto& [path, id] : byPath_)
        glDeleteTextures(1, &id);
    if (white_) glDeleteTextures(1, &white_);
}

void TextureCache::init(bool gpu) {
    trilinear_ = gpu;
    GLint count = 0;
    // On a software rasterizer the count stays 0, the search is skipped and anisotropy_ remains 1.
    if (gpu) glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const char* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
        if (name && std::strcmp(name, "GL_EXT_texture_filter_anisotropic") == 0) {
            GLfloat most = 1;
            glGetFloatv(kMaxTextureMaxAnisotropy, &most);
            // A driver that offers 16 is held to 4, and one that offers 2 gets 2.
            anisotropy_ = std::clamp(float(most), 1.0f, kAnisotropy);
        }
    }
    white_ = upload(ImageData{1, 1, {255, 255, 255, 255}, false});
}

GLuint TextureCache::get(Assets& assets, const Texture* texture) {
    return texture ? get(assets, texture->path()) : white_;
}

GLuint TextureCache::get(Assets& assets, const std::string& path) {
    auto it = byPath_.find(path);
    if (it != byPath_.end()) return it->second;
    // A missing file comes back as the loader's stand-in, so it is read once, not every frame.
    const ImageData& image = Resources::loadImage(assets, path);
    GLuint id = upload(image);
    byPath_.emplace(path, id);
    return id;
}

GLuint TextureCache::upload(const ImageData& image) const {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.pixels.data());
    // The smaller levels from the CPU, not glGenerateMipmap (see MipChain.h).
    if (image.width > 1 || image.height > 1) {
        ImageData level = nextMipLevel(image);
        // The chain must run down to 1 x 1: with a mipmapping filter GL treats a texture with
        // missing levels as incomplete. A 1 x 1 image is already a full chain.
        for (int i = 1;; ++i) {
            glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, level.width, level.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         level.pixels.data());
            if (level.width == 1 && level.height == 1) break;
            level = nextMipLevel(level);
        }
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    trilinear_ ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // Without the extension this token would be a GL error.
    if (anisotropy_ > 1) glTexParameterf(GL_TEXTURE_2D, kTextureMaxAnisotropy, anisotropy_);
    glBindTexture(GL_TEXTURE_2D, 0);
    return id;
}

} // namespace topbin::gl
