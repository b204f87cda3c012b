#pragma once
// Running the game in a window: the real clock, SDL's events as input, the OpenGL renderer.

#include <string>

namespace topbin {

class Engine;
class SessionRecorder;
class SessionReplay;

struct WindowOptions {
    int width = 540, height = 960; ///< pixels
    bool fullscreen = false;
    std::string screenshot;  ///< PNG of the last frame, written when the run ends; empty: none
    int frames = -1;         ///< stop after this many frames; -1: no limit
    double seconds = -1;     ///< stop after this many real seconds; -1: no limit
    bool windowInput = true; ///< the window's mouse, touches and keys drive the game (not a script)
    bool vsync = true;
    /// Frames a second at most: -1 the display's refresh rate (60 when it is unknown), 0 no limit.
    /// The pacing holds where the driver ignores the vsync request (a virtual X server).
    int fps = -1;
    /// Hears what the window does to the engine between frames and each frame's step; nullptr: none.
    SessionRecorder* recorder = nullptr;
    /// Plays a record instead of the player's input and the real clock: its frames run at the
    /// pace they were recorded at (as fast as they can with fps 0), those before its turn unseen,
    /// and the run ends with its last frame. nullptr: none.
    SessionReplay* replay = nullptr;
};

/// Opens the window, runs frames until the window closes or a limit is reached, and writes the
/// screenshot if asked. Returns the process exit code: 0; 2 with a one-line message on stderr
/// when no window or no OpenGL 3.3 can be had or the screenshot's path cannot be written; 1 when
/// writing the screenshot failed at the end (the log says why).
int runWindowed(Engine& engine, const WindowOptions& options);

} // namespace topbin
