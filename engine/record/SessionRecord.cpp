/*
 * Turns a SessionRecord into JSON text and back. Writing assembles the text by hand, so that the
 * keys keep their order and each event has a line of its own. Reading parses the text to a tree,
 * settles format, version and key set, and then lets Reader check the values: header, store,
 * frames, and last the events, whose frame numbers are bounded by the frames just read. The first
 * check that fails ends the reading, and its path and message become the returned Status. Loading
 * from a file adds a size limit, this build's version and the file's name in front of each
 * refusal.
 */
#include "engine/record/SessionRecord.h"

#include "engine/core/FieldJson.h"
#include "engine/core/Log.h"
#include "engine/record/BuildVersion.h"
#include "engine/scene/AssetPaths.h"
#include "engine/scene/JsonText.h"

#include <cmath>
#include <limits>
#include <set>

namespace topbin {
namespace {

// Written under "record" and compared on reading before anything else, so a record with another
// number is refused whatever the rest of it holds.
constexpr int kRecordFormat = 1;
/// Pixels: far past any screen, and well inside a float.
constexpr double kMaxPixels = 1e9;
/// A frame's step: a window left in the background for days is still one frame.
constexpr double kMaxStep = 1e7;

// The position is the enum's value: eventText() indexes with int(in.action) and Reader::event()
// casts the index found back to PointerAction. The order must therefore follow the enum's; "move"
// is 1 on both ways.
constexpr std::string_view kPointerActions[] = {"down", "move", "up"};
// Tied to TouchPhase by position in the same way, so a phase added to the enum needs its name at
// the same index here.
constexpr std::string_view kTouchPhases[] = {"began", "moved", "stationary", "ended", "canceled"};

// Quotes and escapes a string as JSON on one line. Bytes that are not valid UTF-8 become the
// replacement character; the library's default handler would throw in the middle of writing.
std::string text(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

// The library prints a double with enough digits to read back as the same value, which keeps a
// time step such as 0.016666666666666666 exact through the file; std::to_string would cut it to
// six decimals. A value that is not finite comes out as null, which Reader::real() refuses.
std::string number(double v) { return Json(v).dump(); }

// Writes one event as [frame, kind, ...]. An input event has no tag of its own: its second element
// is the input's kind, such as "key". The elements must keep the order and count that
// Reader::event() expects.
std::string eventText(const SessionEvent& e) {
    std::string s = "[" + std::to_string(e.frame) + ", ";
    const InputEvent& in = e.input;
    switch (e.kind) {
    case SessionEvent::Kind::Input:
        switch (in.kind) {
        case InputEvent::Kind::Pointer:
            s += "\"pointer\", \"" + std::string(kPointerActions[int(in.action)]) + "\", " +
                 number(in.position.x) + ", " + number(in.position.y);
            break;
        case InputEvent::Kind::Touch:
            s += "\"touch\", \"" + std::string(kTouchPhases[int(in.phase)]) + "\", " +
                 std::to_string(in.fingerId) + ", " + number(in.position.x) + ", " + number(in.position.y);
            break;
        case InputEvent::Kind::Key:
            // keyNamed() has to know this name when the record is read, or the whole record is
            // refused.
            s += "\"key\", \"" + std::string(keyName(in.key)) + "\", " + (in.down ? "true" : "false");
            break;
        case InputEvent::Kind::Wheel:
            s += "\"wheel\", " + number(in.position.x) + ", " + number(in.position.y) + ", " +
                 number(in.wheel.x) + ", " + number(in.wheel.y);
            break;
        }
        break;
    case SessionEvent::Kind::Pause:
        s += std::string("\"pause\", ") + (e.on ? "true" : "false");
        break;
    case SessionEvent::Kind::Release:
        s += "\"release\"";
        break;
    case SessionEvent::Kind::Screen:
        s += "\"screen\", " + std::to_string(e.width) + ", " + std::to_string(e.height);
        break;
    case SessionEvent::Kind::Online:
        s += std::string("\"online\", ") + (e.on ? "true" : "false");
        break;
    }
    return s + "]";
}

// ---- reading ----

struct Reader {
    std::string at; ///< JSON path of the value being read
    std::string why;

    // Returns false so that a check can end with `return fail(...)` and checks can be chained with
    // && and ||. A later call overwrites an earlier one, which callers use to put a clearer
    // message in place of a general one.
    bool fail(std::string where, std::string message) {
        at = std::move(where);
        why = std::move(message);
        return false;
    }

    // Takes whole numbers only: 3.0 is a floating-point value to the parser and is refused. `out`
    // may already be written when the range check fails, so callers use it only after true.
    bool integer(const Json& j, const std::string& where, int64_t lo, int64_t hi, int64_t& out) {
        if (j.is_number_integer() || j.is_number_unsigned()) {
            // Must come before the conversion to int64_t: 18446744073709551615 would turn into -1
            // there and pass for a range that begins at -1, as that of "fps" does.
            if (j.is_number_unsigned() && j.get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max()))
                return fail(where, "must be a whole number from " + std::to_string(lo) + " to " +
                                       std::to_string(hi));
            out = j.get<int64_t>();
            if (out >= lo && out <= hi) return true;
        }
        return fail(where, "must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
    }

    // A whole number such as 270 is accepted too. As with integer(), `out` can hold a refused
    // value after false.
    bool real(const Json& j, const std::string& where, double lo, double hi, double& out) {
        if (j.is_number()) {
            out = j.get<double>();
            if (std::isfinite(out) && out >= lo && out <= hi) return true;
        }
        return fail(where, "must be a number from " + toText(lo) + " to " + toText(hi));
    }

    bool boolean(const Json& j, const std::string& where, bool& out) {
        if (!j.is_boolean()) return fail(where, "must be true or false");
        out = j.get<bool>();
        return true;
    }

    bool string(const Json& j, const std::string& where, std::string& out) {
        if (!j.is_string()) return fail(where, "must be a string");
        out = j.get<std::string>();
        return true;
    }

    // The range is checked on the double, so the narrowing to float cannot overflow. Wheel notches
    // go through here as well as positions.
    bool pixel(const Json& j, const std::string& where, float& out) {
        double v = 0;
        if (!real(j, where, -kMaxPixels, kMaxPixels, v)) return false;
        out = float(v);
        return true;
    }

    // Gives the index of the matching name, for the caller to cast to the enum the table belongs
    // to. A value that is not a string gets the same message as an unknown name, with the list
    // built from the table: must be one of "down", "move", "up".
    template <size_t N>
    bool name(const Json& j, const std::string& where, const std::string_view (&names)[N], int& out) {
        if (j.is_string())
            for (size_t i = 0; i < N; ++i)
                if (j.get_ref<const std::string&>() == names[i]) {
                    out = int(i);
                    return true;
                }
        std::string list;
        for (size_t i = 0; i < N; ++i)
            list += (i ? ", \"" : "\"") + std::string(names[i]) + "\"";
        return fail(where, "must be one of " + list);
    }

    bool header(const Json& r, SessionRecord& out);
    bool store(const Json& j, std::vector<PrefEntry>& out);
    bool frames(const Json& j, std::vector<FrameRun>& out);
    bool event(const Json& j, const std::string& where, int64_t frameCount, int64_t previous,
               SessionEvent& out);
};

// Needs every key to be present: indexing a const JSON object with a missing key is undefined, and
// parseSessionRecord() checks for them first. Fields are filled as they pass, so after false the
// record is half read and must be dropped.
bool Reader::header(const Json& r, SessionRecord& o) {
    int64_t n = 0;
    // The upper bound is the largest uint32_t, so the cast below loses nothing.
    if (!integer(r["seed"], "/seed", 0, 4294967295LL, n)) return false;
    o.seed = uint32_t(n);
    // Uses the full range of uint64_t, which integer() with its signed bounds cannot express, so
    // the type and the sign are tested here.
    const Json& adSeed = r["adSeed"];
    if (!adSeed.is_number_unsigned() && !(adSeed.is_number_integer() && adSeed.get<int64_t>() >= 0))
        return fail("/adSeed", "must be a whole number from 0 to 18446744073709551615");
    o.adSeed = adSeed.get<uint64_t>();
    // Null leaves the optional empty, while an empty string sets it: the two stay distinct when
    // the record is written again.
    if (const Json& ads = r["adService"]; !ads.is_null()) {
        std::string settings;
        if (!string(ads, "/adService", settings))
            return fail("/adService", "must be null or the settings' text");
        o.adService = std::move(settings);
    }
    if (!string(r["scene"], "/scene", o.scene)) return false;
    if (o.scene.empty()) return fail("/scene", "must name a scene");
    if (!string(r["mode"], "/mode", o.mode)) return false;
    const Json& screen = r["screen"];
    int64_t w = 0, h = 0;
    if (!screen.is_array() || screen.size() != 2) return fail("/screen", "must be [width, height]");
    if (!integer(screen[0], "/screen/0", 16, 16384, w) || !integer(screen[1], "/screen/1", 16, 16384, h))
        return false;
    o.width = int(w), o.height = int(h);
    if (!boolean(r["fullscreen"], "/fullscreen", o.fullscreen)) return false;
    if (!integer(r["fps"], "/fps", -1, 1000, n)) return false;
    o.fps = int(n);
    // Three states: null leaves nullopt, true and false set the optional.
    if (const Json& online = r["online"]; !online.is_null()) {
        bool on = false;
        if (!online.is_boolean()) return fail("/online", "must be null, true or false");
        on = online.get<bool>();
        o.online = on;
    }
    return boolean(r["headless"], "/headless", o.headless);
}

bool Reader::store(const Json& j, std::vector<PrefEntry>& out) {
    if (!j.is_array()) return fail("/store", "must be an array of [key, value]");
    // A key may come once. With [["coins", 20], ["coins", 5]] the second insert fails and the
    // refusal names /store/1/0.
    std::set<std::string, std::less<>> keys;
    for (size_t i = 0; i < j.size(); ++i) {
        const std::string where = "/store/" + std::to_string(i);
        const Json& e = j[i];
        if (!e.is_array() || e.size() != 2 || !e[0].is_string()) return fail(where, "must be [key, value]");
        PrefEntry entry;
        entry.key = e[0].get<std::string>();
        if (entry.key.empty()) return fail(where + "/0", "a key is not empty");
        if (!keys.insert(entry.key).second) return fail(where + "/0", "\"" + entry.key + "\" comes twice");
        if (e[1].is_string()) {
            entry.kind = PrefKind::Text;
            entry.textValue = e[1].get<std::string>();
        } else {
            int64_t v = 0;
            // The 32-bit bounds make the cast to int32_t exact. The message from integer() is
            // replaced, since a text would have been accepted here too. entry.kind keeps its
            // default, as the writer prints whatever is not Text as a number.
            if (!integer(e[1], where + "/1", std::numeric_limits<int32_t>::min(),
                         std::numeric_limits<int32_t>::max(), v))
                return fail(where + "/1", "must be a text or a whole number (32-bit)");
            entry.intValue = int32_t(v);
        }
        out.push_back(std::move(entry));
    }
    return true;
}

// Reads the runs as they stand: neighbours with the same step are not merged, and a step of 0
// passes.
bool Reader::frames(const Json& j, std::vector<FrameRun>& out) {
    if (!j.is_array()) return fail("/frames", "must be an array of [count, seconds]");
    int64_t total = 0;
    for (size_t i = 0; i < j.size(); ++i) {
        const std::string where = "/frames/" + std::to_string(i);
        const Json& e = j[i];
        if (!e.is_array() || e.size() != 2) return fail(where, "must be [count, seconds]");
        FrameRun run;
        if (!integer(e[0], where + "/0", 1, kMaxRecordFrames, run.count) ||
            !real(e[1], where + "/1", 0, kMaxStep, run.dt))
            return false;
        // Each count is capped before it is added and the total is checked at each run, so the sum
        // cannot overflow. Two runs of 60000000 pass one by one, but the second brings the total
        // to 120000000 and is refused at /frames/1.
        total += run.count;
        if (total > kMaxRecordFrames)
            return fail(where, "the record runs past " + std::to_string(kMaxRecordFrames) + " frames");
        out.push_back(run);
    }
    return true;
}

// Expects a fresh `o`: the input kinds leave o.kind at its default, Input, and the others set it.
// `previous` is the frame of the event before this one, 0 for the first.
bool Reader::event(const Json& j, const std::string& where, int64_t frameCount, int64_t previous,
                   SessionEvent& o) {
    if (!j.is_array() || j.size() < 2 || !j[1].is_string()) return fail(where, "must be [frame, kind, ...]");
    // Frames count from 0, so the last one allowed is frameCount - 1. With no frames the range
    // would read "from 0 to -1", hence the message of its own.
    if (!integer(j[0], where + "/0", 0, frameCount - 1, o.frame)) {
        if (frameCount == 0) return fail(where + "/0", "an event needs a frame, and the record has none");
        return false;
    }
    // Events may share a frame but not go back. Replay walks them with a cursor that moves
    // forward, and the writer stops at the first event past the end, so both need this order.
    if (o.frame < previous)
        return fail(where + "/0", "goes back to frame " + std::to_string(o.frame) + " after frame " +
                                      std::to_string(previous));
    const std::string& kind = j[1].get_ref<const std::string&>();
    // Checks the exact length, and has to run before j[2] and later elements are touched, since
    // indexing a const array past its end is undefined. The short-circuit of || and && at the
    // callers gives that order.
    auto arity = [&](size_t n, const char* shape) {
        if (j.size() == n) return true;
        return fail(where, "\"" + kind + "\" is " + shape);
    };
    InputEvent& in = o.input;
    int index = 0;
    if (kind == "pointer") {
        in.kind = InputEvent::Kind::Pointer;
        if (!arity(5, "[frame, \"pointer\", action, x, y]") ||
            !name(j[2], where + "/2", kPointerActions, index))
            return false;
        in.action = PointerAction(index);
        return pixel(j[3], where + "/3", in.position.x) && pixel(j[4], where + "/4", in.position.y);
    }
    if (kind == "touch") {
        in.kind = InputEvent::Kind::Touch;
        int64_t finger = 0;
        if (!arity(6, "[frame, \"touch\", phase, finger, x, y]") ||
            !name(j[2], where + "/2", kTouchPhases, index) || !integer(j[3], where + "/3", 0, 1000, finger))
            return false;
        in.phase = TouchPhase(index);
        in.fingerId = int(finger);
        return pixel(j[4], where + "/4", in.position.x) && pixel(j[5], where + "/5", in.position.y);
    }
    if (kind == "key") {
        in.kind = InputEvent::Kind::Key;
        if (!arity(4, "[frame, \"key\", name, down]")) return false;
        // The type is tested first because get_ref throws on a value that is not a string.
        std::optional<Key> key =
            j[2].is_string() ? keyNamed(j[2].get_ref<const std::string&>()) : std::nullopt;
        if (!key) return fail(where + "/2", "must name a key (Escape, F1, A, Alpha0, ...)");
        in.key = *key;
        return boolean(j[3], where + "/3", in.down);
    }
    if (kind == "wheel") {
        in.kind = InputEvent::Kind::Wheel;
        return arity(6, "[frame, \"wheel\", x, y, notchesX, notchesY]") &&
               pixel(j[2], where + "/2", in.position.x) && pixel(j[3], where + "/3", in.position.y) &&
               pixel(j[4], where + "/4", in.wheel.x) && pixel(j[5], where + "/5", in.wheel.y);
    }
    if (kind == "pause" || kind == "online") {
        o.kind = kind == "pause" ? SessionEvent::Kind::Pause : SessionEvent::Kind::Online;
        return arity(3, kind == "pause" ? "[frame, \"pause\", on]" : "[frame, \"online\", on]") &&
               boolean(j[2], where + "/2", o.on);
    }
    if (kind == "release") {
        o.kind = SessionEvent::Kind::Release;
        return arity(2, "[frame, \"release\"]");
    }
    if (kind == "screen") {
        o.kind = SessionEvent::Kind::Screen;
        int64_t w = 0, h = 0;
        // A wider range than the header's 16 to 16384 for the starting size.
        if (!arity(4, "[frame, \"screen\", width, height]") || !integer(j[2], where + "/2", 1, 65536, w) ||
            !integer(j[3], where + "/3", 1, 65536, h))
            return false;
        o.width = int(w), o.height = int(h);
        return true;
    }
    return fail(where + "/1", "unknown event \"" + kind +
                                  "\" (pointer, touch, key, wheel, pause, release, screen, online)");
}

// Both the keys allowed and the keys required. A new field needs its name here, a line in
// sessionRecordText() and a read in Reader::header() or beside it; with the name missing here, the
// parser would refuse the text the writer makes.
constexpr std::string_view kKeys[] = {"record", "version", "seed",       "adSeed", "adService", "scene",
                                      "mode",   "screen",  "fullscreen", "fps",    "online",    "headless",
                                      "store",  "from",    "frames",     "events"};

} // namespace

// Sums the runs at each call, so callers keep the result instead of asking inside a loop.
int64_t SessionRecord::frameCount() const {
    int64_t n = 0;
    for (const FrameRun& r : frames)
        n += r.count;
    return n;
}

// Compares the steps exactly, since a run replays one step for all its frames and a near match
// would change the run. Steps 0.016, 0.016, 0.017 give the runs {2, 0.016} and {1, 0.017}.
void SessionRecord::addFrame(double dt) {
    if (!frames.empty() && frames.back().dt == dt)
        ++frames.back().count;
    else
        frames.push_back({1, dt});
}

std::string sessionRecordText(const SessionRecord& r) {
    std::string s = "{\n";
    // Ends with a comma, so it does not fit the last key; "events" comes last and closes the
    // object itself.
    auto field = [&s](const char* key, const std::string& value) {
        s += std::string(" \"") + key + "\": " + value + ",\n";
    };
    field("record", std::to_string(kRecordFormat));
    field("version", text(r.version));
    field("seed", std::to_string(r.seed));
    field("adSeed", std::to_string(r.adSeed));
    field("adService", r.adService ? text(*r.adService) : "null");
    field("scene", text(r.scene));
    field("mode", text(r.mode));
    field("screen", "[" + std::to_string(r.width) + ", " + std::to_string(r.height) + "]");
    field("fullscreen", r.fullscreen ? "true" : "false");
    field("fps", std::to_string(r.fps));
    field("online", !r.online ? "null" : *r.online ? "true" : "false");
    field("headless", r.headless ? "true" : "false");
    s += " \"store\": [";
    for (size_t i = 0; i < r.store.size(); ++i) {
        const PrefEntry& e = r.store[i];
        // The separator goes before each item, so none trails after the last. An empty store stays
        // on one line as [].
        s += std::string(i ? ",\n  " : "\n  ") + "[" + text(e.key) + ", " +
             (e.kind == PrefKind::Text ? text(e.textValue) : std::to_string(e.intValue)) + "]";
    }
    s += r.store.empty() ? "],\n" : "\n ],\n";
    field("from", std::to_string(r.from));
    s += " \"frames\": [";
    for (size_t i = 0; i < r.frames.size(); ++i)
        s += std::string(i ? ",\n  " : "\n  ") + "[" + std::to_string(r.frames[i].count) + ", " +
             number(r.frames[i].dt) + "]";
    s += r.frames.empty() ? "],\n" : "\n ],\n";
    s += " \"events\": [";
    const int64_t frames = r.frameCount();
    bool first = true;
    for (const SessionEvent& e : r.events) {
        // An event noted between frames carries the number of the frame to come, so a pause after
        // the last of 600 frames has frame 600, which the reader would refuse. Stopping here is
        // enough because the events are in frame order.
        if (e.frame >= frames) break; // what came after the last frame changed nothing
        s += (first ? "\n  " : ",\n  ") + eventText(e);
        first = false;
    }
    s += first ? "]\n}\n" : "\n ]\n}\n";
    return s;
}

// The order of checks matters: format, then version, then keys. A record from another build is
// reported as such, not as one with an unknown or missing key.
Result<SessionRecord> parseSessionRecord(std::string_view text, std::string_view version) {
    Json r;
    if (Status parsed = parseJsonText(text, "not valid JSON", r); !parsed) return parsed;
    if (!r.is_object() || !r.contains("record"))
        return Status::failure("not a session record (a JSON object with \"record\": 1)");
    if (r["record"] != kRecordFormat)
        return Status::failure("/record: a record of format " + r["record"].dump() +
                               ", this build reads format " + std::to_string(kRecordFormat));
    // Comes before the check for missing keys. `r` is not const, so a missing "version" is
    // inserted as null and falls to the refusal below.
    const Json& v = r["version"];
    if (!v.is_string())
        return Status::failure("/version: must be the version of the build that made the record");
    if (v.get_ref<const std::string&>() != version)
        return Status::failure("recorded by topbin " + v.get<std::string>() + "; this is topbin " +
                               std::string(version) +
                               ", and a record replays only in the build that made it");
    // Unknown keys are looked for before missing ones, so a misspelled key is named as it was
    // written. The second loop then makes the lookups in Reader::header() and below valid.
    for (auto it = r.begin(); it != r.end(); ++it) {
        bool known = false;
        for (std::string_view k : kKeys)
            known |= it.key() == k;
        if (!known) return Status::failure("/" + it.key() + ": unknown key \"" + it.key() + "\"");
    }
    for (std::string_view k : kKeys)
        if (!r.contains(k)) return Status::failure("missing \"" + std::string(k) + "\"");

    SessionRecord out;
    out.version = v.get<std::string>();
    Reader read;
    // Joins path and message, as in "/frames/1/0: must be a whole number from 1 to 100000000".
    auto failed = [&read] { return Status::failure(read.at + ": " + read.why); };
    if (!read.header(r, out) || !read.store(r["store"], out.store) || !read.frames(r["frames"], out.frames))
        return failed();
    const int64_t frames = out.frameCount();
    // May equal the frame count, in which case every frame comes before it.
    if (!read.integer(r["from"], "/from", 0, frames, out.from)) return failed();
    const Json& events = r["events"];
    if (!events.is_array()) return Status::failure("/events: must be an array of [frame, kind, ...]");
    out.events.reserve(events.size());
    int64_t previous = 0;
    for (size_t i = 0; i < events.size(); ++i) {
        SessionEvent e;
        if (!read.event(events[i], "/events/" + std::to_string(i), frames, previous, e)) return failed();
        previous = e.frame;
        out.events.push_back(e);
    }
    return out;
}

Result<SessionRecord> loadSessionRecord(const std::string& file) {
    Result<std::string> text = readTextFile(file, kMaxRecordBytes);
    if (!text) return Status::failure(file + ": cannot read the record: " + text.error());
    Result<SessionRecord> record = parseSessionRecord(*text, buildVersion());
    if (!record) return Status::failure(file + ": " + record.error());
    return record;
}

} // namespace topbin
