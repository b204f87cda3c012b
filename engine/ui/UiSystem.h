#pragma once
// The UI's link to the window: Dear ImGui on the window's GL context, SDL events turned into
// presses on widgets (UiPointer), and every canvas drawn over the 3D picture. The window calls:
//   UiSystem::init(window, glContext)  once, with the GL context current
//   UiSystem::processEvent(event)      for every SDL event, before the game's input sees it; true
//                                      means the UI took it and the game must not see it
//   UiSystem::draw()                   every frame after the 3D pass, before the swap
//   UiSystem::shutdown()               before the GL context goes
// Headless none of this runs: widgets, bindings and UiPointer work without it.
//
// Widget handlers run inside processEvent, between frames. Pointer positions go from window
// coordinates to Screen's pixels (the drawable's), so a window whose drawable is larger than
// itself still lands presses where the widgets are drawn.

#include <cstdint>
#include <functional>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace topbin {

class UiSystem {
public:
    /// Creates the ImGui context with its SDL2 and OpenGL 3 backends (GLSL "#version 330 core";
    /// "300 es" on a phone), the game's theme and fonts. False, with an error in the log, when a
    /// backend refuses.
    static bool init(SDL_Window* window, void* glContext);
    /// Feeds one SDL event to the UI; true when the UI took it: a press on a widget (with its
    /// moves and release), or anything an ImGui window wants.
    static bool processEvent(const SDL_Event& event);
    /// Draws every active canvas (after the 3D pass; it leaves GL state as it found it).
    static void draw();
    static void shutdown();
    static bool initialized();

    /// Where images get their GL texture: the GL texture name for a resource path
    /// ("Numbers/number7"), or 0 when there is none (the image is then drawn as its plain colour).
    /// The texture's first row is the top of the picture, as image files store it.
    static void setTextureProvider(std::function<uint32_t(const std::string&)> provider);
    /// The font file loaded by init, or "" when ImGui's built-in font stands in.
    static const std::string& fontFile();
};

} // namespace topbin
