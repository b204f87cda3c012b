#pragma once
// A scene drawn in a real window as the player gets it (Xvfb's X11 window when DISPLAY is set,
// SDL_VIDEODRIVER=offscreen without an X server), for the window benchmarks: open, time frames,
// take the median.

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Window.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiSystem.h"
#include "game/GameComponents.h"
#include "game/common/PrefKeys.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace topbin::bench {

struct WindowSession {
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Window> window;
    std::unique_ptr<GlRenderer> renderer;
    std::string error;
    ~WindowSession() {
        if (engine) engine->setRenderHook(nullptr);
        window.reset(); // the UI's GL objects go with the context
    }
};

struct WindowSessionOptions {
    int width = 540, height = 960;
    const char* scene = "GamePlay";
    bool ui = true; ///< draw the UI over the scene, as the game does
    int samples = 1;
    std::function<void(Prefs&)> prefs; ///< the store as the run should find it
};

/// Draws frames untimed, after a change of what shows.
inline void warmUp(WindowSession& s, int frames = 30) {
    for (int i = 0; i < frames; ++i) {
        s.engine->frame(1.0 / 60.0);
        s.window->swap();
    }
}

/// Opens the window, loads the scene and draws 30 frames (textures uploaded, the turn prepared).
inline bool open(WindowSession& s, const WindowSessionOptions& o) {
    registerGameComponents();
    Log::setEcho(false);
    s.engine = std::make_unique<Engine>(EngineConfig{o.width, o.height});
    if (o.prefs) o.prefs(s.engine->prefs());
    // TOPBIN_BENCH_STADIUM=N measures the match in stadium N.
    if (const char* stadium = std::getenv("TOPBIN_BENCH_STADIUM"))
        s.engine->prefs().setInt(keys::kStadium, std::atoi(stadium));
    WindowConfig config;
    config.width = o.width, config.height = o.height, config.vsync = false;
    s.window = Window::open(config, s.error);
    if (!s.window) return false;
    s.renderer = std::make_unique<GlRenderer>();
    if (!s.renderer->init(s.error)) return false;
    s.renderer->setSamples(o.samples);
    if (o.ui) {
        UiSystem& ui = s.engine->ui();
        ui.setTextureProvider(
            [&s](const std::string& path) { return s.renderer->texture(s.engine->assets(), path); });
        // TOPBIN_BENCH_UI_DIRECT=1 draws the UI anew every frame, to compare with keeping its picture.
        if (std::getenv("TOPBIN_BENCH_UI_DIRECT")) ui.setRetained(false);
        s.window->setHooks(ui.windowHooks());
    }
    if (Status loaded = s.engine->scenes().loadNow(o.scene); !loaded) {
        s.error = loaded.error();
        return false;
    }
    const bool ui = o.ui;
    s.engine->setRenderHook([&s, ui] {
        s.renderer->render(*s.engine, s.window->drawableWidth(), s.window->drawableHeight());
        if (ui) s.window->drawOverlay();
    });
    warmUp(s);
    return true;
}

/// One frame as the game's loop runs it, in milliseconds of wall time.
inline double timedFrame(WindowSession& s) {
    using Clock = std::chrono::steady_clock;
    auto t0 = Clock::now();
    s.window->pollEvents(*s.engine);
    s.engine->frame(1.0 / 60.0);
    s.window->swap();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

/// Frames a second of the median frame.
inline double medianFps(std::vector<double> frameMs) {
    if (frameMs.empty()) return 0;
    std::nth_element(frameMs.begin(), frameMs.begin() + long(frameMs.size() / 2), frameMs.end());
    return 1000.0 / frameMs[frameMs.size() / 2];
}

/// Runs the benchmark's iterations, one timed frame each, and reports the median frame rate and
/// the draw calls and triangles of a frame; returns each frame's milliseconds.
inline std::vector<double> timeFrames(benchmark::State& state, WindowSession& s) {
    std::vector<double> frameMs;
    frameMs.reserve(size_t(state.max_iterations));
    double drawCalls = 0, triangles = 0;
    const UiSystem::RetainedCounts ui0 = s.engine->ui().retainedCounts();
    for (auto _ : state) {
        frameMs.push_back(timedFrame(s));
        drawCalls += double(s.renderer->stats().drawCalls);
        triangles += double(s.renderer->stats().triangles);
    }
    const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["fps_median"] = medianFps(frameMs);
    state.counters["drawCalls"] = drawCalls / n;
    state.counters["triangles"] = triangles / n;
    // The share of frames whose UI was laid over from the picture kept from an earlier frame.
    state.counters["uiReused"] = double(s.engine->ui().retainedCounts().reused - ui0.reused) / n;
    return frameMs;
}

} // namespace topbin::bench
