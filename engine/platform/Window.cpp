/*
 * Connects SDL's window and event queue to an engine. open() builds video, window and GL context
 * in that order, and the destructor undoes them in reverse, also after a partial failure.
 * pollEvents() binds the shortcuts, offers each event to the hooks, lets handle() turn the rest
 * into input, pause or size changes, and then passes the drawable size to the screen. The cached
 * window and drawable sizes are shared state: they must be refreshed after a resize, because
 * handle() scales pointer positions with them.
 */
#include "engine/core/Sanitizers.h"
#if defined(TOPBIN_ASAN)
#include <sanitizer/lsan_interface.h>
#endif
#include "engine/platform/Window.h"

#include "engine/Engine.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <optional>

namespace topbin {

namespace {

// Relies on Key keeping its letters, digits and F1 to F12 contiguous and in order, as SDL's codes
// are: SDLK_c gives Key::A + 2. A key without a mapping yields nullopt, and handle() drops it.
std::optional<Key> keyOf(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return Key(int(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return Key(int(Key::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return Key(int(Key::F1) + (k - SDLK_F1));
    switch (k) {
    case SDLK_ESCAPE:
        return Key::Escape;
    case SDLK_AC_BACK:
        return Key::Escape; // a phone's back button is the game's Esc
    case SDLK_RETURN:
        return Key::Return;
    case SDLK_KP_ENTER:
        return Key::Return;
    case SDLK_SPACE:
        return Key::Space;
    case SDLK_TAB:
        return Key::Tab;
    case SDLK_BACKSPACE:
        return Key::Backspace;
    case SDLK_DELETE:
        return Key::Delete;
    case SDLK_LEFT:
        return Key::LeftArrow;
    case SDLK_RIGHT:
        return Key::RightArrow;
    case SDLK_UP:
        return Key::UpArrow;
    case SDLK_DOWN:
        return Key::DownArrow;
    case SDLK_LSHIFT:
        return Key::LeftShift;
    case SDLK_RSHIFT:
        return Key::RightShift;
    case SDLK_LCTRL:
        return Key::LeftControl;
    case SDLK_RCTRL:
        return Key::RightControl;
    case SDLK_LALT:
        return Key::LeftAlt;
    case SDLK_RALT:
        return Key::RightAlt;
    default:
        return std::nullopt;
    }
}

// The GL driver keeps what it allocates (and the threads it starts) until the process ends,
// in frames no symbolizer can name. Sanitizer builds stop counting the main thread's
// allocations as leaks while a window is open; every test without a window still checks them.
void driverAllocationsBegin() {
#if defined(TOPBIN_ASAN)
    // Disable and enable have to be paired on the same thread, so a Window must be destroyed on
    // the thread that opened it.
    __lsan_disable();
#endif
}
void driverAllocationsEnd() {
#if defined(TOPBIN_ASAN)
    __lsan_enable();
#endif
}

} // namespace

std::unique_ptr<Window> Window::open(const WindowConfig& config, std::string& error) {
    // Touches arrive as touches; the input module makes the first finger the pointer itself.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1"); // filtered below by SDL_TOUCH_MOUSEID
    // Otherwise SDL may minimize a full-screen window that loses focus.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    driverAllocationsBegin();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no video device: ") + SDL_GetError();
        // No Window exists yet whose destructor would balance the call above.
        driverAllocationsEnd();
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window()); // its destructor ends the driver's allowance
#if defined(TOPBIN_GLES)
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
#endif
    // The attributes have to be set before SDL_CreateWindow, which uses them to choose the pixel
    // format.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  config.width, config.height, flags);
    // The destructor quits the subsystems only when window_ is set, so this path does it itself.
    // SDL counts these references, and each successful init needs exactly one quit.
    if (!w->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr; // the destructor closes the window
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    // -1 asks for adaptive vsync, which shows a late frame at once instead of holding it for the
    // next refresh; where that is refused, 1 asks for plain vsync.
    if (config.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!config.vsync) SDL_GL_SetSwapInterval(0);
    // Without this the sizes would stay 0 until a resize event, and pollEvents() would not size
    // the screen.
    w->updateSize();
    return w;
}

// The order matters. The shortcuts hold this, so they go first; the hooks' shutdown runs while the
// GL context still exists; the context goes before its window. This also runs on a half-built
// Window when open() fails, hence the null checks.
Window::~Window() {
    unbindShortcuts();
    if (hooks_.shutdown) hooks_.shutdown();
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    driverAllocationsEnd();
}

void Window::setHooks(WindowHooks hooks) {
    hooks_ = std::move(hooks);
    if (hooks_.init) hooks_.init(window_, context_);
}

void Window::drawOverlay() {
    if (hooks_.draw) hooks_.draw();
}

// The two sizes differ on high-DPI displays: a window of 540x960 points may have a drawable of
// 1080x1920 pixels.
void Window::updateSize() {
    SDL_GetWindowSize(window_, &windowWidth_, &windowHeight_);
    SDL_GL_GetDrawableSize(window_, &drawableWidth_, &drawableHeight_);
}

// Reading clears the request, so two F12 presses between calls give one screenshot.
bool Window::takeScreenshotRequest() {
    bool r = screenshotRequested_;
    screenshotRequested_ = false;
    return r;
}

void Window::toggleFullscreen() {
    // SDL_WINDOW_FULLSCREEN_DESKTOP includes the SDL_WINDOW_FULLSCREEN bit, so this is true for
    // either kind of full screen.
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    updateSize();
}

void Window::swap() { SDL_GL_SwapWindow(window_); }

int Window::refreshRate() const {
    SDL_DisplayMode mode{};
    int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return std::max(mode.refresh_rate, 0);
}

// Only a change reaches the engine: losing focus and then being minimized gives one
// applicationPause(true), not two.
void Window::setPaused(Engine& engine, bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    engine.applicationPause(paused);
}

// Maps SDL's arbitrary finger ids to slots 0 to 9. The search for a known id comes first, so a
// finger keeps its slot for the whole touch. With allocate false, an untracked finger gives -1.
// The lowest free slot is taken: with fingers in 0 and 1, lifting the first lets the next one take
// 0.
int Window::fingerIndex(long long sdlFinger, bool allocate) {
    for (int i = 0; i < 10; ++i)
        if (fingerUsed_[i] && fingers_[i] == sdlFinger) return i;
    if (!allocate) return -1;
    for (int i = 0; i < 10; ++i)
        if (!fingerUsed_[i]) {
            fingerUsed_[i] = true;
            fingers_[i] = sdlFinger;
            return i;
        }
    return -1; // more fingers than a phone tracks: ignored
}

// Runs on every poll, so the usual case returns at once. The expiry test catches a new engine
// built at the address of a destroyed one, where the pointer alone would still match.
void Window::bindShortcuts(Engine& engine) {
    if (shortcutsOf_ == &engine && !shortcutsUi_.expired()) return;
    unbindShortcuts();
    shortcutsOf_ = &engine;
    shortcutsUi_ = engine.ui().lifetime();
    shortcuts_[0] = engine.ui().addShortcut(Key::F11, [this] { toggleFullscreen(); });
    shortcuts_[1] = engine.ui().addShortcut(Key::F12, [this] { screenshotRequested_ = true; });
}

void Window::unbindShortcuts() {
    // An engine that has gone took its shortcuts with it.
    if (shortcutsOf_ && !shortcutsUi_.expired())
        for (int id : shortcuts_)
            shortcutsOf_->ui().removeShortcut(id);
    shortcutsOf_ = nullptr;
    shortcutsUi_.reset();
}

// With a null event pointer SDL leaves the event in the queue, so the next pollEvents() still sees
// it.
void Window::waitForEvent(int ms) { SDL_WaitEventTimeout(nullptr, ms); }

void Window::pollEvents(Engine& engine) {
    bindShortcuts(engine);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (hooks_.onEvent && hooks_.onEvent(e)) {
            // The UI took it; the window still has to know about these.
            if (e.type == SDL_QUIT) closeRequested_ = true;
            // Window events go on to handle() even when a hook took them, since the size, focus
            // and minimized state must stay current.
            if (e.type != SDL_WINDOWEVENT) continue;
        }
        handle(engine, e);
    }
    // The game's screen is the drawable: what the renderer fills and what pointer pixels mean.
    if (drawableWidth_ > 0 && drawableHeight_ > 0) engine.screen().setSize(drawableWidth_, drawableHeight_);
}

void Window::handle(Engine& engine, const SDL_Event& e) {
    // Mouse positions are window points; the screen is drawable pixels from the bottom-left.
    auto pixel = [&](float x, float y) {
        // A size of 0 falls back to a scale of 1, which avoids dividing by zero.
        float sx = windowWidth_ > 0 ? float(drawableWidth_) / float(windowWidth_) : 1.0f;
        float sy = windowHeight_ > 0 ? float(drawableHeight_) / float(windowHeight_) : 1.0f;
        // With a 540x960 window and a 1080x1920 drawable, the point (100, 200) becomes (200, 1919
        // - 400), that is (200, 1519).
        return Vec2(x * sx, float(drawableHeight_ - 1) - y * sy);
    };
    switch (e.type) {
    case SDL_QUIT:
        closeRequested_ = true;
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            updateSize();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            focused_ = false;
            setPaused(engine, true);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused_ = true;
            // Resuming needs both focus and a window that is not minimized. Whichever of
            // FOCUS_GAINED and RESTORED arrives last resumes the engine, so their order does not
            // matter.
            if (!minimized_) setPaused(engine, false);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            minimized_ = true;
            setPaused(engine, true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            minimized_ = false;
            if (focused_) setPaused(engine, false);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            closeRequested_ = true;
            break;
        default:
            break;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // A touch screen also sends each touch as a mouse click: the touch events cover it.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        engine.input().pushPointer(e.type == SDL_MOUSEBUTTONDOWN ? PointerAction::Down : PointerAction::Up,
                                   pixel(float(e.button.x), float(e.button.y)));
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        engine.input().pushPointer(PointerAction::Move, pixel(float(e.motion.x), float(e.motion.y)));
        break;
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        // SDL negates the deltas when the system reports flipped scrolling; the factor turns them
        // back.
        const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        engine.input().pushWheel(pixel(float(e.wheel.mouseX), float(e.wheel.mouseY)),
                                 Vec2(e.wheel.preciseX, e.wheel.preciseY) * flip);
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Touch positions are 0..1 of the window.
        Vec2 p(e.tfinger.x * float(drawableWidth_), (1.0f - e.tfinger.y) * float(drawableHeight_));
        int slot = fingerIndex(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
        if (slot < 0) break;
        TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                           : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                    : TouchPhase::Moved;
        engine.input().pushTouch(slot, phase, p);
        // The slot is freed only after Ended has gone out under its number, so a later finger can
        // reuse it.
        if (e.type == SDL_FINGERUP) fingerUsed_[slot] = false;
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Auto-repeat is dropped, so a held key is one press until its release.
        if (e.key.repeat) break;
        if (auto k = keyOf(e.key.keysym.sym)) engine.input().pushKey(*k, e.type == SDL_KEYDOWN);
        break;
    }
    default:
        break;
    }
}

} // namespace topbin
