#include "app/WindowedRun.h"

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Result.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/platform/DataFolders.h"
#include "engine/platform/FileWrite.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/Window.h"
#include "engine/record/SessionRecorder.h"
#include "engine/record/SessionReplay.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/ui/UiSystem.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

namespace topbin {

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "topbin: %s\n", oneLine(message).c_str());
    return 2;
}

/// "topbin-20250101-120000-123.png".
std::string timestampedName() {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "topbin-%04d%02d%02d-%02d%02d%02d-%03d.png", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, int(ms));
    return buf;
}

// While a record plays, the player's mouse, keys and the window's focus reach nothing: the record
// says what the engine got. Closing and resizing the window still work.
int recordOnly(void*, SDL_Event* e) {
    switch (e->type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
        return 0;
    case SDL_WINDOWEVENT:
        switch (e->window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
            return 0;
        default:
            return 1;
        }
    default:
        return 1;
    }
}

} // namespace

int runWindowed(Engine& engine, const WindowOptions& o) {
    std::string error;
    if (!o.screenshot.empty()) {
        // Find out now, not after the whole run, that the picture cannot be written.
        if (Status writable = checkWritable(o.screenshot); !writable)
            return fail("cannot write the screenshot '" + o.screenshot + "': " + writable.error());
    }
    WindowConfig config;
    config.width = o.width;
    config.height = o.height;
    config.fullscreen = o.fullscreen;
    config.vsync = o.vsync && o.fps != 0; // no limit means no waiting for the display either
    auto window = Window::open(config, error);
    if (!window) return fail(error);
    const int refresh = window->refreshRate();
    FramePacer pacer(o.fps >= 0 ? double(o.fps) : refresh > 0 ? double(refresh) : 60.0);
    GlRenderer renderer;
    if (!renderer.init(error)) return fail(error);

    // ImGui sees every event first and draws the canvases over the 3D picture, with the renderer's
    // textures; presses on canvas widgets come to the UI through the engine's input, as a script's do.
    UiSystem& ui = engine.ui();
    SessionRecorder* recorder = o.recorder;
    SessionReplay* replay = o.replay;
    // The window pauses the engine as it handles each event: a change seen before the next one
    // (or after the last) is the previous event's.
    auto notePause = [&engine, recorder, replay] {
        if (recorder && !replay) recorder->notePause(engine.applicationPaused());
    };
    WindowHooks hooks = ui.windowHooks();
    hooks.onEvent = [&ui, recorder, replay, notePause](const SDL_Event& e) {
        notePause();
        // Losing the focus lets go of the UI's presses, outside the frame's input.
        if (recorder && !replay && e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            recorder->noteRelease();
        return ui.processEvent(e);
    };
    ui.setTextureProvider(
        [&renderer, &engine](const std::string& path) { return renderer.texture(engine.assets(), path); });
    window->setHooks(std::move(hooks));
    if (o.windowInput) engine.input().setSource(std::make_unique<EventInput>());
    if (replay) SDL_SetEventFilter(recordOnly, nullptr);

    auto draw = [&] {
        renderer.render(engine, window->drawableWidth(), window->drawableHeight());
        window->drawOverlay();
    };
    engine.setRenderHook(draw);

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto last = start;
    int frames = 0;
    int code = 0;
    bool saved = false;
    auto save = [&](const std::string& path) {
        if (GlRenderer::saveScreenshot(path, window->drawableWidth(), window->drawableHeight(), error))
            return true;
        Log::error(error);
        return false;
    };
    double shown = 0; ///< seconds of recorded frames shown so far
    auto shownSince = start;
    bool drawing = true;
    while (true) {
        // In the background the game stands still: wake for the window's events, not every frame.
        if (engine.applicationPaused() && !replay) window->waitForEvent(100);
        window->pollEvents(engine);
        if (window->closeRequested()) break;
        double dt = 0;
        if (replay) {
            if (replay->done()) break;
            dt = replay->beginFrame();
        } else {
            auto now = Clock::now();
            // The first frame has no previous one: it counts as one frame of a 60 Hz screen.
            dt = frames == 0 ? 1.0 / 60.0 : std::chrono::duration<double>(now - last).count();
            last = now;
            notePause();
            if (recorder) recorder->noteScreen(engine.screen().width(), engine.screen().height());
        }
        if (recorder) recorder->beginFrame(dt);
        // A saved shot's frames before its turn run as fast as they can, undrawn.
        const bool unseen = replay && replay->unseen();
        if (drawing == unseen) {
            drawing = !unseen;
            engine.setRenderHook(drawing ? std::function<void()>(draw) : nullptr);
            shownSince = Clock::now();
            shown = 0;
        }
        engine.frame(dt);
        ++frames;
        const bool lastFrame =
            engine.quitRequested() || (o.frames >= 0 && frames >= o.frames) ||
            (o.seconds >= 0 && std::chrono::duration<double>(Clock::now() - start).count() >= o.seconds) ||
            (replay && replay->done());
        if (unseen && !lastFrame) continue;
        // Read before the swap: the back buffer holds this frame only until then.
        // F12's pictures go with the player's data, never into whatever folder the game was started from.
        if (window->takeScreenshotRequest() && !replay) {
            if (Result<std::string> folder = makePlayerDataFolder("screenshots"); !folder) {
                Log::error("screenshot not saved: " + folder.error());
            } else if (std::string name = *folder + "/" + timestampedName(); save(name)) {
                Log::info("screenshot " + name);
            }
        }
        if (lastFrame && !o.screenshot.empty()) {
            if (!save(o.screenshot)) code = 1;
            saved = true;
        }
        window->swap();
        if (lastFrame) break;
        if (replay && o.fps != 0) {
            // The recorded pace: each frame shows when it did in the session.
            shown += dt;
            std::this_thread::sleep_until(shownSince + std::chrono::duration_cast<Clock::duration>(
                                                           std::chrono::duration<double>(shown)));
        } else {
            pacer.wait();
        }
    }
    if (!o.screenshot.empty() && !saved) {
        // Closed from outside: the swapped frame is gone, so draw the final state once more.
        draw();
        if (!save(o.screenshot)) code = 1;
    }
    if (replay) SDL_SetEventFilter(nullptr, nullptr);
    engine.setRenderHook(nullptr);
    ui.setTextureProvider(nullptr);
    return code;
}

} // namespace topbin
