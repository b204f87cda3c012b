/*
 * Turns clip JSON into AnimationClip objects and samples them by time. loadClip answers from the
 * asset cache or reads the file, and loadClipText either builds a clip through readClip or, for a
 * mirror file, calls back into loadClip for the source and reflects a copy of it. prepareSpans
 * must run after the keys are final, because it stores values derived from each neighbouring pair.
 * Sampling relies on what the reader enforces: a length above 0, at least one key per track and
 * key times that never decrease.
 */
#include "engine/animation/AnimationClip.h"

#include "engine/resources/Assets.h"

#include "engine/animation/AnimationJson.h"
#include "engine/animation/Blend.h"
#include "engine/scene/AssetPaths.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace topbin {

using animjson::Json;
using animjson::Reader;
using animjson::Scope;

namespace {

// The two keys around `time` (the same key twice outside them) and how far it lies between them.
template <class Key>
void between(const std::vector<Key>& keys, float time, size_t& lo, size_t& hi, float& t) {
    // Needs at least one key, since front and back are read unchecked. Times before the first key
    // or after the last hold that key, with t at 0.
    lo = hi = 0, t = 0;
    if (time <= keys.front().time) return;
    if (time >= keys.back().time) {
        lo = hi = keys.size() - 1;
        return;
    }
    // The search starts at the second key so that hi - 1 always exists. With keys at 0, 1, 1 and
    // 2, time 1 gives the pair 0 and 1 with t = 1, so the earlier of the two equal keys wins; time
    // 1.5 gives the pair 2 and 3 with t = 0.5.
    hi = size_t(std::lower_bound(keys.begin() + 1, keys.end(), time,
                                 [](const Key& k, float v) { return k.time < v; }) -
                keys.begin());
    lo = hi - 1;
    float span = keys[hi].time - keys[lo].time;
    t = span > 0 ? (time - keys[lo].time) / span : 1.0f;
}

} // namespace

// The result depends on key times alone, so when sharedKeyTimes is set one KeyPoint fits every
// track.
AnimationClip::KeyPoint AnimationClip::locate(size_t track, float time) const {
    KeyPoint at;
    between(tracks[track].keys, time, at.lo, at.hi, at.t);
    return at;
}

void AnimationClip::prepareSpans() {
    // Stays true for a clip without tracks. Times are compared exactly, so a tiny difference in
    // one key is enough to clear it.
    sharedKeyTimes = true;
    for (const Track& tr : tracks)
        sharedKeyTimes =
            sharedKeyTimes && tr.keys.size() == tracks[0].keys.size() &&
            std::equal(tr.keys.begin(), tr.keys.end(), tracks[0].keys.begin(),
                       [](const RotationKey& a, const RotationKey& b) { return a.time == b.time; });
    for (Track& tr : tracks) {
        // A track with n keys has n - 1 spans, span i running from key i to key i + 1. A single
        // key gives none. Assigning afresh lets this run again on a copied clip.
        tr.spans.assign(tr.keys.empty() ? 0 : tr.keys.size() - 1, Span{});
        for (size_t i = 0; i < tr.spans.size(); ++i) {
            const float d = glm::dot(tr.keys[i].rotation, tr.keys[i + 1].rotation);
            Span& s = tr.spans[i];
            // A quaternion and its negative are the same rotation, so a negative dot means the
            // shorter way round goes through the negated key. With d = -0.5, flip is set and the
            // angle comes from 0.5, about 1.047 radians, instead of 2.094.
            s.flip = d < 0;
            s.chord = !(std::abs(d) < kNearKeys);
            const float cosTheta = s.flip ? -d : d;
            // glm::slerp lerps (without normalising) above 1 - epsilon; a chord span never gets there.
            s.angle = std::acos(cosTheta);
            s.sinAngle = std::sin(s.angle);
        }
    }
}

namespace {

// Swaps a side mark only where it ends a path segment: "Arm.L/Hand.L" becomes "Arm.R/Hand.R",
// while "Arm.Lower" is left alone.
std::string swapSides(const std::string& path) {
    std::string out = path;
    for (size_t i = 0; i + 1 < out.size(); ++i)
        if (out[i] == '.' && (out[i + 1] == 'L' || out[i + 1] == 'R') &&
            (i + 2 == out.size() || out[i + 2] == '/'))
            out[i + 1] = out[i + 1] == 'L' ? 'R' : 'L';
    return out;
}

} // namespace

// Works on a copy, so the source is untouched. Length, loop flag and events carry over, as do name
// and file until the caller replaces them. Tracks keep their order, so the index that held a left
// bone now holds the right one.
AnimationClip mirroredClip(const AnimationClip& source) {
    AnimationClip c = source;
    for (auto& t : c.tracks) {
        t.bone = swapSides(t.bone);
        for (auto& k : t.keys) {
            // Reflecting x: a turn about x stays, turns about y and z reverse.
            k.rotation = Quat(k.rotation.w, k.rotation.x, -k.rotation.y, -k.rotation.z);
            k.position.x = -k.position.x;
        }
    }
    for (auto& k : c.rootMotion) {
        k.position.x = -k.position.x;
        k.yaw = -k.yaw;
    }
    c.prepareSpans();
    return c;
}

void AnimationClip::sampleRoot(float time, Vec3& position, float& yaw) const {
    position = Vec3(0);
    yaw = 0;
    if (rootMotion.empty()) return;
    size_t lo, hi;
    float t;
    between(rootMotion, time, lo, hi, t);
    position = glm::mix(rootMotion[lo].position, rootMotion[hi].position, t);
    // Yaw is mixed as a plain number without wrapping, so 350 to 370 turns forward by 20, but 350
    // to 10 turns back by 340.
    yaw = rootMotion[lo].yaw + (rootMotion[hi].yaw - rootMotion[lo].yaw) * t;
}

void AnimationClip::rootAt(float normalizedTime, Vec3& position, float& yaw) const {
    if (!loop) {
        sampleRoot(std::clamp(normalizedTime, 0.0f, 1.0f) * length, position, yaw);
        return;
    }
    // Floor keeps the remainder in 0..1 for negative times too. At 2.25 the clip is sampled at a
    // quarter and two laps of travel are added; at -0.25 it is sampled at three quarters and one
    // lap is taken off. Motion therefore continues across the loop point instead of jumping back.
    float laps = std::floor(normalizedTime);
    sampleRoot((normalizedTime - laps) * length, position, yaw);
    Vec3 start, end;
    float startYaw, endYaw;
    sampleRoot(0, start, startYaw);
    sampleRoot(length, end, endYaw);
    position += (end - start) * laps;
    yaw += (endYaw - startYaw) * laps;
}

namespace {

Quat readRotation(Reader& r, const Json& key) {
    const Json* euler = Reader::member(key, "euler");
    const Json* quat = Reader::member(key, "quat");
    // True when both or neither are present. The code below relies on fail throwing, as quat would
    // otherwise be null.
    if ((euler != nullptr) == (quat != nullptr)) r.fail("a key needs exactly one of \"euler\" or \"quat\"");
    if (euler) return quatFromEuler(r.vec3(key, "euler"));
    Scope s(r, "quat");
    if (!quat->is_array() || quat->size() != 4) r.fail("expected [x, y, z, w]");
    float v[4];
    for (size_t i = 0; i < 4; ++i) {
        if (!(*quat)[i].is_number()) r.fail("expected [x, y, z, w]");
        double d = (*quat)[i].get<double>();
        // Written as a negated range so that NaN is refused as well, and checked before narrowing
        // to float.
        if (!(d > -1e30 && d < 1e30)) r.fail("number out of range");
        v[i] = float(d);
    }
    // The file stores x, y, z, w, but the constructor takes w first.
    Quat q(v[3], v[0], v[1], v[2]);
    float len = glm::length(q);
    // Catches finite parts whose squares overflow a float, such as 1e25, as well as lengths too
    // small to divide by.
    if (!(len > 1e-6f) || !std::isfinite(len)) r.fail("a quaternion cannot be zero");
    return q / len;
}

// Key times must rise and stay inside the clip.
float readKeyTime(Reader& r, const Json& key, float previous, float length) {
    float t = r.number(key, "time", 0, true);
    Scope s(r, "time");
    if (t < 0 || t > length) r.fail("key time outside 0.." + std::to_string(length));
    // Equal times are allowed, which lets a pose jump at one instant.
    if (t < previous) r.fail("key times must not decrease");
    return t;
}

void readClip(Reader& r, const Json& j, AnimationClip& clip) {
    r.object(j, {"length", "loop", "tracks", "rootMotion", "events"});
    // Read before any key, because readKeyTime checks every key against it.
    clip.length = r.number(j, "length", 0, true);
    if (!(clip.length > 0)) {
        Scope s(r, "length");
        r.fail("the length must be above 0 seconds");
    }
    clip.loop = r.boolean(j, "loop", false);

    const Json& tracks = r.array(j, "tracks", false);
    r.push("tracks");
    for (size_t i = 0; i < tracks.size(); ++i) {
        Scope si(r, i);
        const Json& t = tracks[i];
        r.object(t, {"bone", "keys"});
        AnimationClip::Track track;
        track.bone = r.text(t, "bone", true);
        if (track.bone.empty()) {
            Scope sb(r, "bone");
            r.fail("a track needs a bone path");
        }
        for (const auto& other : clip.tracks)
            if (other.bone == track.bone) {
                Scope sb(r, "bone");
                r.fail("bone '" + track.bone + "' has two tracks");
            }
        const Json& keys = r.array(t, "keys", true);
        Scope sk(r, "keys");
        if (keys.empty()) r.fail("a track needs at least one key");
        float previous = 0;
        for (size_t k = 0; k < keys.size(); ++k) {
            Scope sk2(r, k);
            r.object(keys[k], {"time", "euler", "quat", "position"});
            AnimationClip::RotationKey key;
            key.time = previous = readKeyTime(r, keys[k], previous, clip.length);
            key.rotation = readRotation(r, keys[k]);
            bool moves = Reader::member(keys[k], "position") != nullptr;
            // The first key decides for the whole track, and each later key must agree with it.
            if (k == 0) track.hasPosition = moves;
            if (moves != track.hasPosition) r.fail("either every key of a track has a \"position\" or none");
            if (moves) key.position = r.vec3(keys[k], "position");
            track.keys.push_back(key);
        }
        clip.tracks.push_back(std::move(track));
    }
    r.pop();

    const Json& root = r.array(j, "rootMotion", false);
    {
        Scope sr(r, "rootMotion");
        float previous = 0;
        for (size_t k = 0; k < root.size(); ++k) {
            Scope sk(r, k);
            r.object(root[k], {"time", "position", "yaw"});
            AnimationClip::RootKey key;
            key.time = previous = readKeyTime(r, root[k], previous, clip.length);
            if (Reader::member(root[k], "position")) key.position = r.vec3(root[k], "position");
            key.yaw = r.number(root[k], "yaw", 0);
            clip.rootMotion.push_back(key);
        }
    }

    const Json& events = r.array(j, "events", false);
    Scope se(r, "events");
    for (size_t k = 0; k < events.size(); ++k) {
        Scope sk(r, k);
        r.object(events[k], {"time", "method"});
        AnimationClip::Event e;
        // A fraction of the clip, unlike key times, which are in seconds: 0.5 in a 2 second clip
        // is at 1 second. Events stay in file order, and that order is not checked.
        e.normalizedTime = r.number(events[k], "time", 0, true);
        if (e.normalizedTime < 0 || e.normalizedTime > 1) {
            Scope stt(r, "time");
            r.fail("an event's time is normalised: 0..1");
        }
        e.method = r.text(events[k], "method", true);
        if (e.method.empty()) {
            Scope sm(r, "method");
            r.fail("an event needs a method name");
        }
        clip.events.push_back(std::move(e));
    }
}

} // namespace

Result<ClipRef> loadClipText(std::string_view text, const std::string& name, const std::string& fileLabel,
                             const std::function<Result<ClipRef>(const std::string&)>& mirrorOf) {
    Json j;
    if (Status parsed = animjson::parse(text, fileLabel, j); !parsed) return parsed;
    // A mirror file holds no clip data of its own, so it is settled here and never reaches
    // readClip.
    if (const Json* m = j.is_object() ? Reader::member(j, "mirror") : nullptr) {
        if (j.size() != 1 || !m->is_string() || m->get<std::string>().empty())
            return Status::failure(
                fileLabel + ": /mirror: a mirrored clip is {\"mirror\": \"<clip name>\"} and nothing else");
        if (!mirrorOf)
            return Status::failure(fileLabel + ": /mirror: mirrored clips are read from the assets");
        return mirrorOf(m->get<std::string>());
    }
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->file = fileLabel;
    Reader r;
    try {
        readClip(r, j, *clip);
        // Runs once all tracks are read, since spans need both of their keys.
        clip->prepareSpans();
    } catch (const animjson::Refusal& f) {
        std::string error = fileLabel + ": " + f.path + ": " + f.message;
        std::replace(error.begin(), error.end(), '\n', ' '); // names in the message are the file's own
        std::replace(error.begin(), error.end(), '\r', ' ');
        return Status::failure(error);
    }
    return ClipRef(clip);
}

Result<ClipRef> loadClip(Assets& assets, const std::string& name) {
    if (ClipRef* cached = assets.clips.find(name)) return *cached;
    std::string relative = "animation/clips/" + name + ".json";
    // The name may come from another file's "mirror" entry, so the path is checked before anything
    // is opened.
    if (!isSafeAssetPath(relative)) return Status::failure("'" + name + "' is not a clip name");
    Result<std::string> text = readTextFile(assetFile(relative));
    if (!text) return Status::failure(assetLabel(relative) + ": " + text.error());
    auto mirror = [&](const std::string& source) -> Result<ClipRef> {
        // A clip enters the cache only after it has loaded, so its own name would not be found
        // there and the load would recurse without end.
        if (source == name)
            return Status::failure(assetLabel(relative) + ": /mirror: a clip cannot mirror itself");
        // Loading the source also caches it under its own name, and a source that is itself a
        // mirror is resolved first.
        Result<ClipRef> from = loadClip(assets, source);
        if (!from) return Status::failure(assetLabel(relative) + ": /mirror: " + from.error());
        auto m = std::make_shared<AnimationClip>(mirroredClip(**from));
        m->name = name;
        m->file = assetLabel(relative);
        return ClipRef(m);
    };
    Result<ClipRef> clip = loadClipText(*text, name, assetLabel(relative), mirror);
    // Only successes are cached, so a clip that failed is read again at the next request.
    if (clip) assets.clips.put(name, *clip);
    return clip;
}

} // namespace topbin
