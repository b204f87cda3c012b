#pragma once
// Draws the live scene with OpenGL: every enabled camera in depth order, the opaque meshes near
// to far (engine/render/DrawOrder.h), soft ground shadows under the ball and the characters, then
// the blended meshes and trails far to near. Meshes are uploaded once per shape
// and textures once per resource path. Needs a current GL context; headless runs never make one.

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"
#include "engine/render/Quality.h"
#include "engine/render/gl/Gl.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace topbin {

class Engine;
struct Assets;

struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int cameras = 0;
};

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// Compiles the shaders; false with a one-line `error` if the driver refuses them.
    bool init(std::string& error);
    /// Draws one frame of the engine's scene into the bound framebuffer, `width` x `height` pixels.
    void render(Engine& engine, int width, int height);
    /// The last frame's counts.
    const RenderStats& stats() const { return stats_; }
    /// Multisampling: the scene is drawn at `samples` per pixel (1: off) into a buffer of the
    /// renderer's own, then resolved into the bound framebuffer. Clamped to what the driver offers.
    /// Setting it stops the renderer following the quality level.
    void setSamples(int samples);
    int samples() const;
    /// Whether each frame takes its multisampling, shadows and resolution scale from the screen's
    /// quality level (engine/render/Quality.h); on from the start.
    void followQuality(bool on);
    ShadowMode shadowMode() const;
    /// The fraction of the screen's width and height the 3D picture is drawn at.
    float resolutionScale() const;
    /// The GL texture of a resource path, uploaded on first use (the UI draws its images with it).
    unsigned texture(Assets& assets, const std::string& path);

    /// The bound framebuffer's pixels, RGBA8, top row first.
    static std::vector<uint8_t> readPixels(int width, int height);
    /// Writes the bound framebuffer to a PNG file; false with `error` if it cannot.
    static bool saveScreenshot(const std::string& path, int width, int height, std::string& error);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    RenderStats stats_;
    bool useQuality_ = true;
};

} // namespace topbin
