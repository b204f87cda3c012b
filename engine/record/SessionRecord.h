#pragma once
// What a session needs to be played again bit for bit: the build's version, the seeds, the store
// as the session found it, the start scene and the options that change a run, every frame's time
// step, and what reached the engine between and inside frames (the input events as the frame took
// them, the window's pauses, its size, the network's state). Written and read as JSON:
//   {"record": 1, "version": "0.1.0+g...", "seed": 1, "adSeed": 1, "adService": null,
//    "scene": "GamePlay", "mode": "", "screen": [540, 960], "fullscreen": false, "fps": -1,
//    "online": null, "headless": true, "store": [["coins", 20], ["mode", "kickoff"]],
//    "from": 0, "frames": [[600, 0.016666666666666666]],
//    "events": [[31, "pointer", "down", 270, 120], [40, "key", "F1", true], [52, "pause", true]]}
// "frames" holds runs of [count, seconds]; an event's first number is the frame it belongs to.
// Inside a frame: "pointer" down|move|up x y, "touch" began|moved|ended|canceled finger x y,
// "key" NAME down, "wheel" x y notchesX notchesY. Before a frame: "pause" on, "release" (the
// UI let go of its presses: the window lost the focus), "screen" width height, "online" on.
// "from" is the first frame a replay shows: those before it run unseen (a saved shot).

#include "engine/core/Result.h"
#include "engine/input/InputSource.h"
#include "engine/prefs/PrefsStore.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace topbin {

struct SessionEvent {
    enum class Kind : uint8_t { Input, Pause, Release, Screen, Online };
    int64_t frame = 0;
    Kind kind = Kind::Input;
    InputEvent input;          ///< Input
    bool on = false;           ///< Pause: paused; Online: reachable
    int width = 0, height = 0; ///< Screen: pixels

    /// Whether it comes between frames (before its frame), rather than inside the frame's input.
    bool beforeFrame() const { return kind != Kind::Input; }
};

/// `count` frames of `dt` seconds each.
struct FrameRun {
    int64_t count = 0;
    double dt = 0;
};

struct SessionRecord {
    std::string version;
    uint32_t seed = 1;
    uint64_t adSeed = 1;
    /// The --adservice file's text, as it was read; nullopt: the shipped settings.
    std::optional<std::string> adService;
    std::string scene = "0";
    std::string mode; ///< written to the store before the scene loads; empty: none
    int width = 540, height = 960;
    bool fullscreen = false;
    int fps = -1;
    std::optional<bool> online; ///< forced by --online / --offline; nullopt: the probe's
    bool headless = true;
    std::vector<PrefEntry> store; ///< every key and value the session started with
    int64_t from = 0;
    std::vector<FrameRun> frames;
    std::vector<SessionEvent> events; ///< by frame, in the order they came

    int64_t frameCount() const;
    /// Adds one frame of `dt` seconds.
    void addFrame(double dt);
};

/// The largest record --replay reads, as for --input.
constexpr size_t kMaxRecordBytes = size_t(16) << 20;
/// The longest record, as for --frames.
constexpr int64_t kMaxRecordFrames = 100000000;

/// The record as JSON text, one event a line.
std::string sessionRecordText(const SessionRecord& record);

/// Reads a record. A record from a build whose version is not `version` is refused before the
/// rest is read ("recorded by topbin X; this is topbin Y"); anything malformed is refused in one
/// line naming the JSON path.
Result<SessionRecord> parseSessionRecord(std::string_view text, std::string_view version);

/// parseSessionRecord() of a file against this build's version, each refusal naming the file.
Result<SessionRecord> loadSessionRecord(const std::string& file);

} // namespace topbin
