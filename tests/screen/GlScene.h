#pragma once
// A tiny scene drawn on a real GL context (SDL's offscreen driver), with the last frame's pixels
// read back: the screen tests' common ground. A machine without GL skips the test.

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Window.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/scene/SceneLoader.h"
#include "game/GameComponents.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace topbin::test {

class GlScene : public ::testing::Test {
protected:
    /// An engine and a window of that size with the renderer reading back every frame; skips
    /// the test where there is no GL.
    void openWindow(int w, int h) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        registerGameComponents();
        Log::setEcho(false);
        engine = std::make_unique<Engine>(EngineConfig{w, h});
        std::string error;
        WindowConfig config;
        config.width = w, config.height = h, config.vsync = false;
        window = Window::open(config, error);
        if (!window) GTEST_SKIP() << "no OpenGL here: " << error;
        renderer = std::make_unique<GlRenderer>();
        ASSERT_TRUE(renderer->init(error)) << error;
        engine->setRenderHook([this] {
            renderer->render(*engine, window->drawableWidth(), window->drawableHeight());
            pixels = GlRenderer::readPixels(window->drawableWidth(), window->drawableHeight());
        });
    }
    /// A `size`-pixel square window showing `sceneText`. Call it from SetUp.
    void open(const char* sceneText, const char* name, int size) {
        openWindow(size, size);
        if (!window || HasFatalFailure()) return;
        LoadResult r = loadSceneText(engine->assets(), sceneText, name);
        ASSERT_TRUE(r.ok()) << r.error();
        engine->adopt(r->roots);
    }
    void TearDown() override {
        if (engine) engine->setRenderHook(nullptr);
        renderer.reset();
        window.reset();
        engine.reset();
        Log::setEcho(true);
    }
    void frame() {
        window->pollEvents(*engine);
        engine->frame(1.0 / 60.0);
        window->swap();
    }
    /// The colour at the middle of the picture after one more frame, 0..255 a channel.
    Vec3 centre() {
        frame();
        const int w = window->drawableWidth(), h = window->drawableHeight();
        const uint8_t* p = &pixels[(size_t(h / 2) * size_t(w) + size_t(w / 2)) * 4];
        return {p[0], p[1], p[2]};
    }

    std::unique_ptr<Engine> engine;
    std::unique_ptr<Window> window;
    std::unique_ptr<GlRenderer> renderer;
    std::vector<uint8_t> pixels;
};

} // namespace topbin::test
