#pragma once
// A keyframed clip: local bone rotations, an optional root-motion track and events.
//
// File (assets/animation/clips/<name>.json):
//   { "length": 1.2,                 seconds, > 0 (required)
//     "loop": false,                 optional
//     "tracks": [ { "bone": "Hips/Spine",            path below the animator's object
//                   "keys": [ { "time": 0, "euler": [x, y, z] },      degrees, or
//                             { "time": 0.6, "quat": [x, y, z, w] } ] } ],
//                   a key may also carry "position": [x, y, z], the bone's local position
//                   (then every key of that track does; lerped)
//     "rootMotion": [ { "time": 0, "position": [x, y, z], "yaw": 0 } ],  optional; the root's
//                   offset (metres) and turn (degrees about y) from where the clip started
//     "events": [ { "time": 1.0, "method": "onAnimEnd_Idle" } ] }      normalised time 0..1
//   Key times are seconds in [0, length], increasing. Rotations are slerped between keys and
//   held before the first and after the last; root keys are interpolated linearly.
//   An event fires when the state's time passes it: one at 0 fires as a loop comes round, not
//   when the state is entered.
// A mirrored clip: { "mirror": "DiveLeftHigh" } is that clip reflected in the x = 0 plane, with
// ".L" and ".R" bones swapped (a dive to one side authored once serves both).

#include "engine/animation/Blend.h"
#include "engine/core/Math.h"
#include "engine/core/Result.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace topbin {

struct Assets;

struct AnimationClip {
    struct RotationKey {
        float time = 0;
        Quat rotation{1, 0, 0, 0};
        Vec3 position{0};
    };
    /// What slerping from one key to the next needs that does not depend on the time: worked
    /// out when the clip is read, so a sample pays no acos.
    struct Span {
        float angle = 0, sinAngle = 0; ///< the arc between the keys (the shorter way round)
        bool flip = false;             ///< the next key is taken negated
        bool chord = false;            ///< keys this close blend along the chord
    };
    struct Track {
        std::string bone;
        std::vector<RotationKey> keys; ///< at least one
        bool hasPosition = false;      ///< the keys move the bone too
        std::vector<Span> spans;       ///< key i to i + 1; empty until prepareSpans()
    };
    struct RootKey {
        float time = 0;
        Vec3 position{0};
        float yaw = 0;
    };
    struct Event {
        float normalizedTime = 0;
        std::string method;
    };

    std::string name;
    std::string file; ///< how errors name it: "assets/animation/clips/Idle.json"
    float length = 1;
    bool loop = false;
    std::vector<Track> tracks;
    std::vector<RootKey> rootMotion;
    std::vector<Event> events;

    /// Every track's keys lie at the same times (set by prepareSpans): one look-up serves all.
    bool sharedKeyTimes = false;

    /// Rotation of track `i` at `time` seconds (clamped to the keys).
    Quat sample(size_t track, float time) const { return sampleAt(track, locate(track, time)); }
    /// Local position of track `i` at `time` (only for a track with positions).
    Vec3 samplePosition(size_t track, float time) const {
        return samplePositionAt(track, locate(track, time));
    }
    /// Where a time falls among a track's keys: between key lo and hi, t of the way.
    struct KeyPoint {
        size_t lo = 0, hi = 0;
        float t = 0;
    };
    KeyPoint locate(size_t track, float time) const;
    Quat sampleAt(size_t track, const KeyPoint& at) const;
    Vec3 samplePositionAt(size_t track, const KeyPoint& at) const;
    /// Root offset and yaw at `time` seconds since the clip started (no root track: zero).
    void sampleRoot(float time, Vec3& position, float& yaw) const;
    /// Root offset at an unwrapped normalised time: a loop adds one whole cycle per lap.
    void rootAt(float normalizedTime, Vec3& position, float& yaw) const;
    /// Fills every track's spans from its keys (again after the keys change).
    void prepareSpans();
    /// JSON path of a track's bone name, for binding errors.
    static std::string bonePath(size_t track) { return "/tracks/" + std::to_string(track) + "/bone"; }
};

// Inline: a pose samples every track of every playing clip, every frame.
inline Quat AnimationClip::sampleAt(size_t track, const KeyPoint& at) const {
    const Track& tr = tracks[track];
    const auto& keys = tr.keys;
    const size_t lo = at.lo, hi = at.hi;
    const float t = at.t;
    if (lo == hi) return keys[lo].rotation;
    if (tr.spans.size() + 1 != keys.size()) return slerpBetweenKeys(keys[lo].rotation, keys[hi].rotation, t);
    const Span& s = tr.spans[lo];
    const Quat& a = keys[lo].rotation;
    const Quat z = s.flip ? -keys[hi].rotation : keys[hi].rotation;
    if (s.chord) return glm::normalize(a * (1 - t) + z * t);
    // glm::slerp's own arithmetic, with its acos and the sine of the whole arc done once.
    return (std::sin((1.0f - t) * s.angle) * a + std::sin(t * s.angle) * z) / s.sinAngle;
}

inline Vec3 AnimationClip::samplePositionAt(size_t track, const KeyPoint& at) const {
    const auto& keys = tracks[track].keys;
    return glm::mix(keys[at.lo].position, keys[at.hi].position, at.t);
}

using ClipRef = std::shared_ptr<const AnimationClip>;

/// Reads clip text, or says in one line why it is refused. `name` is the clip's name.
/// `mirrorOf` resolves a {"mirror": name} file (loadClip passes one).
Result<ClipRef> loadClipText(std::string_view text, const std::string& name, const std::string& fileLabel,
                             const std::function<Result<ClipRef>(const std::string&)>& mirrorOf = {});
/// The clip reflected in the x = 0 plane, ".L" and ".R" bones swapped.
AnimationClip mirroredClip(const AnimationClip& source);
/// assets/animation/clips/<name>.json, read once per `assets` and cached there.
Result<ClipRef> loadClip(Assets& assets, const std::string& name);

} // namespace topbin
