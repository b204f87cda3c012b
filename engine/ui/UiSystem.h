#pragma once
// The engine's UI: the presses on widgets (UiPointer), the canvases that draw, the open drop-down
// list, key shortcuts, and the link to the window. The engine owns one (Engine::ui()).
//
// Input. The UI sees every pointer, touch, wheel and key event before the game does, as the
// frame's input is read (it is the input's router): presses that land on a widget are the UI's and
// never reach the game; a wheel turned over a scroll view scrolls it there and then. The widgets' handlers,
// and the shortcuts of keys pressed in the frame, run at the frame's UI step (runHandlers), after the
// updates. Window and script go through this same path.
//
// The window. Dear ImGui draws on the window's GL context; the window calls:
//   init(window, glContext)  once, with the GL context current
//   processEvent(event)      for every SDL event, before the game's input sees it; true when one of
//                            ImGui's own windows takes it (canvas widgets take theirs from the input)
//   draw()                   every frame after the 3D pass, before the swap
//   shutdown()               before the GL context goes
// Headless none of this runs: widgets, bindings and presses work without it.

#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/platform/Window.h"
#include "engine/ui/UiPointer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Window;
union SDL_Event;

namespace topbin {

class Canvas;
class Component;
class Dropdown;
class Engine;
class Screen;
class UiPainter;

/// How the player wants the UI shown, for every canvas (Canvas.h). The default is the UI as written.
struct UiLook {
    bool mirrored = false; ///< left-handed: sides swapped
    float textScale = 1;   ///< type grows by this, as far as it fits its rectangle
    bool operator==(const UiLook&) const = default;
};

class UiSystem final : public InputRouter {
public:
    /// The UI of that engine: it reads its screen and input and finds clicked paths among its objects.
    UiSystem(Engine& engine, const Screen& screen, Input& input);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    /// The UI of the engine that adopted `c` (once it is live).
    static UiSystem& of(const Component& c);
    /// The engine's screen size in pixels.
    Vec2 screenSize() const;

    // ---- input ----
    UiPointer& pointer() { return pointer_; }
    /// A pointer or touch event the UI takes (see UiPointer::take); keys are never taken.
    bool take(const InputEvent& e) override;
    /// The centre of the object at `path` ("Scoreboard/TopBar/Pause") when a press there lands on
    /// one of its widgets; otherwise why not: no such object, hidden, not on a canvas, covered,
    /// or nothing there takes a press.
    std::optional<Vec2> locate(std::string_view path, std::string& why) override;
    /// The frame's UI step: the presses taken while the input was read reach their widgets, then
    /// the shortcuts of the keys pressed in this frame run.
    void runHandlers();
    /// Runs `action` at the UI step of every frame in which `key` goes down; the id removes it.
    int addShortcut(Key key, std::function<void()> action);
    void removeShortcut(int id);

    // ---- the player's look ----
    const UiLook& look() const { return look_; }
    /// A text scale below 1, or not a number, reads as 1.
    void setLook(const UiLook& look);

    // ---- canvases and the open list ----
    /// Canvases register while active and enabled.
    void addCanvas(Canvas& canvas);
    void removeCanvas(Canvas& canvas);
    const std::vector<Canvas*>& canvases() const { return canvases_; }
    /// The canvases that draw, in drawing order : active, enabled and not under another canvas; valid until
    /// the next call.
    const std::vector<Canvas*>& drawOrder();
    /// A number that grows with every call: creation order for canvases.
    uint64_t nextOrder() { return ++order_; }
    /// The drop-down whose list is open (it may since have been hidden).
    std::weak_ptr<Component>& openList() { return openList_; }
    /// The drop-down whose list is open and showing, or nullptr.
    Dropdown* openDropdown() const;
    /// Every canvas in drawing order, then the open drop-down's list over everything.
    void paintAll(UiPainter& painter, Vec2 screen);
    /// Expires when this UI goes: for the window, whose shortcuts may outlive an engine.
    std::weak_ptr<const bool> lifetime() const { return alive_; }

    // ---- the window ----
    /// Creates the ImGui context with its SDL2 and OpenGL 3 backends (GLSL "#version 330 core";
    /// "300 es" on a phone), the game's theme and fonts. False, with an error in the log, when a
    /// backend refuses.
    bool init(SDL_Window* window, void* glContext);
    /// Feeds one SDL event to ImGui; true when one of ImGui's own windows takes it.
    bool processEvent(const SDL_Event& event);
    /// Draws every active canvas (after the 3D pass; it leaves GL state as it found it).
    void draw();
    void shutdown();
    /// The window's hooks for this UI: init, events, drawing over the 3D picture and shutdown.
    WindowHooks windowHooks();
    bool initialized() const;
    /// Where images get their GL texture: the GL texture name for a resource path
    /// ("Numbers/number7"), or 0 when there is none (the image is then drawn as its plain colour).
    /// The texture's first row is the top of the picture, as image files store it.
    void setTextureProvider(std::function<uint32_t(const std::string&)> provider);
    /// The font file loaded by init, or "" when ImGui's built-in font stands in.
    const std::string& fontFile() const;
    /// Whether the UI's picture is kept between frames and laid over the scene while its draw lists
    /// stay the same (engine/ui/RetainedUi.h); on from the start. Off draws every frame anew.
    void setRetained(bool on);
    bool retained() const;
    /// Frames since the start laid over from the kept picture, drawn into it anew, drawn straight.
    struct RetainedCounts {
        uint64_t reused = 0, redrawn = 0, direct = 0;
    };
    RetainedCounts retainedCounts() const;

    struct Overlay; ///< the window's part: ImGui, fonts, textures

private:
    struct Shortcut {
        int id;
        Key key;
        std::function<void()> action;
    };
    Engine& engine_;
    const Screen& screen_;
    Input& input_;
    std::unique_ptr<Overlay> overlay_;
    UiPointer pointer_;
    std::vector<Shortcut> shortcuts_;
    int nextShortcut_ = 0;
    std::vector<Canvas*> canvases_;
    std::vector<Canvas*> drawOrder_; ///< drawOrder()'s answer, its storage kept between frames
    uint64_t order_ = 0;
    UiLook look_;
    std::weak_ptr<Component> openList_;
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

} // namespace topbin
