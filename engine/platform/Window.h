#pragma once
// The game's window: an SDL2 window with an OpenGL 3.3 core context (GLES 3.0 on a phone).
// It turns SDL's events into the engine's input (mouse as the primary pointer, real touches as
// touches, keys), keeps Screen's size equal to the drawable size, and pauses the application
// while the window is in the background. Pixel positions are from the bottom-left corner.
// Its own keys (F11 full screen, F12 screenshot) are shortcuts of the engine's UI: they act at the
// frame's UI step, from the window's keyboard or from a script alike.

#include <functional>
#include <memory>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace topbin {

class Engine;

struct WindowConfig {
    int width = 540, height = 960; ///< pixels
    bool fullscreen = false;
    bool vsync = true;
    std::string title = "Top Bin";
};

/// What the UI toolkit plugs into the window: set up once the GL context exists, sees every SDL
/// event first (returning true keeps the event from the game: one of the toolkit's own windows
/// took it), draws over the 3D picture.
struct WindowHooks {
    std::function<void(SDL_Window*, void* glContext)> init;
    std::function<bool(const SDL_Event&)> onEvent;
    std::function<void()> draw;
    std::function<void()> shutdown;
};

class Window {
public:
    /// Opens the window and makes its GL context current; nullptr and a one-line `error` if the
    /// machine has no video device or no OpenGL 3.3.
    static std::unique_ptr<Window> open(const WindowConfig& config, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Handles every pending event: input goes to the engine's input source, focus changes to
    /// Engine::applicationPause; then the engine's screen takes the drawable's size. The first
    /// call also gives the engine's UI the window's shortcuts.
    void pollEvents(Engine& engine);
    /// Sleeps until an event is waiting or `ms` milliseconds have passed.
    void waitForEvent(int ms);
    /// The window was closed (or the system asked the game to quit).
    bool closeRequested() const { return closeRequested_; }
    /// F12 was pressed since the last call (seen at the UI step of a frame).
    bool takeScreenshotRequest();
    void toggleFullscreen();
    /// Shows the frame drawn into the back buffer.
    void swap();
    /// The refresh rate of the display the window is on, Hz; 0 when the system does not say.
    int refreshRate() const;

    int drawableWidth() const { return drawableWidth_; }
    int drawableHeight() const { return drawableHeight_; }
    SDL_Window* sdlWindow() const { return window_; }
    void* glContext() const { return context_; }

    /// Installs the UI toolkit's hooks; `init` runs at once.
    void setHooks(WindowHooks hooks);
    /// Draws the UI over the 3D picture (nothing without hooks).
    void drawOverlay();

private:
    Window() = default;
    void updateSize();
    void setPaused(Engine& engine, bool paused);
    void handle(Engine& engine, const SDL_Event& e);
    int fingerIndex(long long sdlFinger, bool allocate);
    void bindShortcuts(Engine& engine);
    void unbindShortcuts();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int windowWidth_ = 0, windowHeight_ = 0;
    int drawableWidth_ = 0, drawableHeight_ = 0;
    bool closeRequested_ = false;
    bool screenshotRequested_ = false;
    bool focused_ = true, minimized_ = false, paused_ = false;
    long long fingers_[10] = {}; ///< SDL finger id in each touch slot
    bool fingerUsed_[10] = {};
    WindowHooks hooks_;
    Engine* shortcutsOf_ = nullptr;         ///< the engine whose UI has the window's shortcuts
    std::weak_ptr<const bool> shortcutsUi_; ///< expires with that engine's UI
    int shortcuts_[2] = {};
};

} // namespace topbin
