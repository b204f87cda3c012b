#pragma once
// The `topbin` command line: options and the `prefs` sub-command.

#include "engine/core/Result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace topbin {

struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    std::string scene;     ///< name or build index; empty: the first scene
    std::string mode;      ///< written to "mode" before the scene loads
    std::string prefsPath; ///< empty: the default store (or memory when headless)
    std::optional<uint32_t> seed;
    int frames = -1;
    double seconds = -1;
    std::string input;     ///< scripted pointer timeline
    std::string adService; ///< the advertising services' behaviour (default: the shipped file)
    bool trace = false;
    int width = 540, height = 960;
    bool fullscreen = false;
    int fps = -1;           ///< window frame rate cap: -1 the display's refresh rate, 0 none
    std::string screenshot; ///< PNG of the last frame (window runs only)
    std::string log;
    /// --online / --offline: the connection forced up or down; unset: the network's own state
    /// in a window, online when headless.
    std::optional<bool> online;
    bool listUi = false; ///< print the start scene's UI elements after its first frame, then exit
    std::string record;  ///< write the session's record here when it ends
    std::string replay;  ///< play this record again
    std::vector<std::string> prefsCommand; ///< "list" | "get KEY" | "set KEY VALUE"
    int autoplay = -1;  ///< the balance lab's shots per cell (or the soak's shots); -1: no lab
    std::string report; ///< the lab's output folder
    bool soak = false;  ///< one long run with the automatic reset instead of the table
    int jobs = 0;       ///< the lab's worker processes; 0: one per core
    double curve = -1;  ///< the lab's curve level; -1: its own
};

/// Parses argv, or refuses a bad command line with one line.
Result<Options> parseCommandLine(const std::vector<std::string>& args);

/// The --help text.
const char* usageText();

} // namespace topbin
