/*
 * Turns the argument list into an `Options` record, and prints the help text from the same table
 * that drives the parsing. Each argument is looked up in the table, and the row's own function
 * checks the value and stores it; the first refusal ends the parse with its message. Rules between
 * options are tested only after the last argument, so the order on the command line does not
 * affect them. The word `prefs` ends the options and hands the rest of the line to a small
 * sub-command.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <span>

namespace topbin {
namespace {

// Has to stay within an int, because the frame count is stored as one.
constexpr long long kMaxFrames = 100000000;
constexpr double kMaxSeconds = 1000000; ///< 60 million frames at 60 Hz, under kMaxFrames
// Fits an int as well. The lab multiplies it by the number of cells, and does so in a `long`.
constexpr long long kMaxShots = 1000000;

// The whole string must be the number: "", " 12", "+5" and "12x" are all refused, as is a value
// too large for `long long`. `out` may be changed even when the result is false ("12x" leaves 12),
// so callers parse into a local and copy it only on success.
bool parseInt(const std::string& s, long long lo, long long hi, long long& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && out >= lo && out <= hi;
}

// `from_chars` also reads "inf" and "nan", hence the finite test. Exponents are accepted: "1e3" is
// 1000. As with `parseInt`, `out` may be written before a refusal.
bool parseDouble(const std::string& s, double& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

/// One option: how --help shows it and what it does. An option without a `value` is a switch.
struct Option {
    const char* name;
    const char* alias; ///< a second spelling, or nullptr
    const char* value; ///< the value's name in the help text; nullptr for a switch
    const char* help;  ///< may run over several lines
    /// Applies the option (`v` is empty for a switch), or refuses a bad value.
    Status (*apply)(Options& o, const std::string& v);
};

// Stores the value and reports success, which lets a table row be a single return. It accepts an
// empty value; rows that cannot use one test for it first.
Status text(std::string& field, const std::string& v) {
    field = v;
    return {};
}

Status on(bool& flag) {
    flag = true;
    return {};
}

// The rows appear in the help in this order. Their functions capture nothing, as they must to
// convert to the plain function pointer in `Option`. An option given twice is applied twice, so
// for a plain value the later one stands. Line breaks inside a help text are indented by
// `buildUsage`.
const Option kOptions[] = {
    {"--headless", nullptr, nullptr, "no window, no GPU, no audio; a fixed 1/60 s frame clock",
     [](Options& o, const std::string&) -> Status { return on(o.headless); }},
    {"--scene", nullptr, "NAME|INDEX", "start in this scene (default: 0, the loading screen)",
     [](Options& o, const std::string& v) -> Status { return text(o.scene, v); }},
    {"--mode", nullptr, "MODE",
     "write the game mode first: kickoff challenge nomiss freekick\n"
     "arcade timeattack penalty corner practice",
     [](Options& o, const std::string& v) -> Status { return text(o.mode, v); }},
    {"--prefs", nullptr, "PATH",
     "the saved progress file (default: $XDG_DATA_HOME/topbin/prefs.db;\n"
     "headless runs keep progress in memory unless this is given)",
     [](Options& o, const std::string& v) -> Status {
         // Never the player's own store by accident.
         if (v.empty()) return Status::failure("--prefs needs a file name");
         return text(o.prefsPath, v);
     }},
    {"--seed", nullptr, "N",
     "seed of the random generator (default 1; without it a window's\n"
     "adverts fill by chance, scripted and headless runs as with 1)",
     [](Options& o, const std::string& v) -> Status {
         // Parsed as `long long` because the upper bound, the largest 32-bit unsigned value, does
         // not fit a signed 32-bit int.
         long long n = 0;
         if (!parseInt(v, 0, 4294967295LL, n))
             return Status::failure("--seed expects a whole number from 0 to 4294967295, not '" + v + "'");
         // The field records that a seed was given apart from its value, so `--seed 0` still
         // counts as a seed when `--replay` looks for options it cannot take.
         o.seed = uint32_t(n);
         return {};
     }},
    {"--adservice", nullptr, "FILE",
     "how the local advertising services behave: load latency, fill and\n"
     "failure rates, advert lengths (default: assets/config/adservice.json)",
     [](Options& o, const std::string& v) -> Status {
         // An empty field means "not given" in the checks of `parseCommandLine`, so an empty name,
         // such as an unset shell variable in quotes, would pass for a missing option.
         if (v.empty()) return Status::failure("--adservice needs a file name");
         return text(o.adService, v);
     }},
    {"--frames", nullptr, "N", "stop after N frames (at most 100000000)",
     [](Options& o, const std::string& v) -> Status {
         // Zero frames is a valid request. "Not given" is a negative count, which this range keeps
         // a user from entering.
         long long n = 0;
         if (!parseInt(v, 0, kMaxFrames, n))
             return Status::failure("--frames expects a whole number of frames, not '" + v + "'");
         o.frames = int(n);
         return {};
     }},
    {"--seconds", nullptr, "S", "stop after S seconds of frame time (at most 1000000)",
     [](Options& o, const std::string& v) -> Status {
         // The same bound as --frames, in 60 Hz frames: a headless run counts them in an int.
         if (!parseDouble(v, o.seconds) || o.seconds < 0 || o.seconds > kMaxSeconds)
             return Status::failure("--seconds expects a number of seconds from 0 to 1000000, not '" + v +
                                    "'");
         // Nothing is left to store, since `parseDouble` wrote straight into `o.seconds`. A
         // refused value may stay there too, but the parse then ends without returning the
         // options.
         return {};
     }},
    {"--input", nullptr, "FILE",
     "scripted input timeline: JSON array of\n"
     "{\"t\": s, \"pointer\": \"down\"|\"move\"|\"up\", \"x\": px, \"y\": px}\n"
     "(pixels from the bottom-left of the screen),\n"
     "{\"t\": s, \"click\": \"Scoreboard/TopBar/Pause\"} (a UI element's centre),\n"
     "{\"t\": s, \"key\": \"Escape\"|\"F1\"|\"F11\"|\"F12\"|...},\n"
     "{\"t\": s, \"wheel\": notches, \"x\": px, \"y\": px} (the mouse wheel)",
     [](Options& o, const std::string& v) -> Status { return text(o.input, v); }},
    {"--trace", nullptr, nullptr,
     "print every event raised, scene loaded and UI element pressed,\none line each, to stdout",
     [](Options& o, const std::string&) -> Status { return on(o.trace); }},
    {"--window", nullptr, "WxH", "window size in pixels (default 540x960, portrait)",
     [](Options& o, const std::string& v) -> Status {
         // Splits at the first 'x': "540x960" gives 540 and 960. "540x" fails on its empty second
         // half, and "540x960x2" because "960x2" is not a whole number. The `npos` test has to
         // come first, as `npos + 1` wraps to 0 and the second half would be the entire string.
         size_t x = v.find('x');
         long long w = 0, h = 0;
         if (x == std::string::npos || !parseInt(v.substr(0, x), 16, 16384, w) ||
             !parseInt(v.substr(x + 1), 16, 16384, h))
             return Status::failure("--window expects WIDTHxHEIGHT in pixels, like 540x960, not '" + v + "'");
         o.width = int(w), o.height = int(h);
         return {};
     }},
    {"--fullscreen", nullptr, nullptr, "start in full screen (F11 switches)",
     [](Options& o, const std::string&) -> Status { return on(o.fullscreen); }},
    {"--fps", nullptr, "N",
     "draw at most N frames a second (default: the display's refresh\n"
     "rate, 60 when unknown; 0: no limit)",
     [](Options& o, const std::string& v) -> Status {
         // Zero is let through on purpose and means no limit, not "unset".
         long long n = 0;
         if (!parseInt(v, 0, 1000, n))
             return Status::failure(
                 "--fps expects a whole number of frames a second from 0 (no limit) to 1000, not '" + v +
                 "'");
         o.fps = int(n);
         return {};
     }},
    {"--screenshot", nullptr, "FILE",
     "write a PNG of the last frame when the run ends (not headless;\n"
     "F12 writes one to the data folder's screenshots/ at any time)",
     [](Options& o, const std::string& v) -> Status {
         if (v.empty()) return Status::failure("--screenshot needs a file name");
         return text(o.screenshot, v);
     }},
    {"--offline", nullptr, nullptr, "play as if the device had no network connection",
     [](Options& o, const std::string&) -> Status {
         // `--offline` and `--online` write the same field, so the one given last decides.
         o.online = false;
         return {};
     }},
    {"--online", nullptr, nullptr,
     "play as if the device had a network connection, whatever the\n"
     "machine's network (headless runs are online unless --offline)",
     [](Options& o, const std::string&) -> Status {
         o.online = true;
         return {};
     }},
    {"--list-ui", nullptr, nullptr,
     "print every UI element of the start scene after its first frame,\n"
     "one line each: PATH KIND shown|hidden Type.method [ARG] (or -), and exit",
     [](Options& o, const std::string&) -> Status { return on(o.listUi); }},
    {"--record", nullptr, "FILE",
     "write what the session needs to be replayed bit for bit to FILE\n"
     "when it ends (seeds, the store it started with, every frame's\n"
     "time step and input, the build's version)",
     [](Options& o, const std::string& v) -> Status {
         // An empty name would read as "no record wanted" and the session would be lost without a
         // word.
         if (v.empty()) return Status::failure("--record needs a file name");
         return text(o.record, v);
     }},
    {"--replay", nullptr, "FILE",
     "play a record again (in a window, or with --headless), with the\n"
     "same --trace; the store comes from the record and nothing is saved",
     [](Options& o, const std::string& v) -> Status {
         // `parseCommandLine` applies the replay rules only when this field is not empty, so an
         // empty name is refused here.
         if (v.empty()) return Status::failure("--replay needs a file name");
         return text(o.replay, v);
     }},
    {"--log", nullptr, "FILE", "also append the log to FILE",
     [](Options& o, const std::string& v) -> Status { return text(o.log, v); }},
    {"--autoplay", nullptr, "N",
     "the balance lab (with --headless and --report): N automatic shots\n"
     "against the automatic keeper for each keeper level 0-12 and shooter\n"
     "difficulty 0, 0.4, 0.8, 1; writes balance.csv and endpoints.png",
     [](Options& o, const std::string& v) -> Status {
         // The lower bound of 1 matters twice: a negative `autoplay` means the option is absent,
         // and the soak needs at least one turn to have a sample to judge.
         long long n = 0;
         if (!parseInt(v, 1, kMaxShots, n))
             return Status::failure("--autoplay expects a number of shots from 1 to 1000000, not '" + v +
                                    "'");
         o.autoplay = int(n);
         return {};
     }},
    {"--report", nullptr, "DIR", "the balance lab's folder (made if missing)",
     [](Options& o, const std::string& v) -> Status {
         // Refused here so that the message names the empty value, instead of the later complaint
         // that `--report` is missing.
         if (v.empty()) return Status::failure("--report needs a folder name");
         return text(o.report, v);
     }},
    {"--soak", nullptr, nullptr,
     "with --autoplay N: N shots in one run, the turn reset automatic, the\n"
     "keeper level and the difficulty cycling, every other block over the\n"
     "wall; checks for stuck turns, growing memory and balls through bodies\n"
     "(writes soak.csv; exit code 1 if a check fails)",
     [](Options& o, const std::string&) -> Status { return on(o.soak); }},
    {"--jobs", nullptr, "N", "the balance lab's worker processes (default: one per core)",
     [](Options& o, const std::string& v) -> Status {
         // Zero is refused because the field uses it for "not given", which makes the lab count
         // the cores. The lab also lowers the number to its count of cells.
         long long n = 0;
         if (!parseInt(v, 1, 1024, n))
             return Status::failure("--jobs expects a number of processes from 1 to 1024, not '" + v + "'");
         o.jobs = int(n);
         return {};
     }},
    {"--curve", nullptr, "C", "the balance lab's curve level, 0 to 1 (default: the difficulty)",
     [](Options& o, const std::string& v) -> Status {
         // Negative values are kept out because the lab and the soak read a negative curve as "use
         // the difficulty".
         if (!parseDouble(v, o.curve) || o.curve < 0 || o.curve > 1)
             return Status::failure("--curve expects a curve level from 0 to 1, not '" + v + "'");
         return {};
     }},
    {"--version", nullptr, nullptr, "the build's version, as a record carries it, and exit",
     [](Options& o, const std::string&) -> Status { return on(o.version); }},
    {"--help", "-h", nullptr, "this text",
     [](Options& o, const std::string&) -> Status { return on(o.help); }},
};

// Compares whole arguments, so neither a shortened name nor a form like `--seed=5` matches. The
// alias is tested for null first, since comparing a string with a null pointer is undefined. The
// result points into the constant table and stays valid for the whole run.
const Option* findOption(const std::string& arg) {
    for (const Option& opt : kOptions)
        if (arg == opt.name || (opt.alias && arg == opt.alias)) return &opt;
    return nullptr;
}

/// The `prefs` sub-command takes the rest of the line.
Status readPrefsCommand(std::span<const std::string> rest, Options& o) {
    // Copies the words before checking them. On a refusal the caller drops the options, so a bad
    // command never gets out.
    o.prefsCommand.assign(rest.begin(), rest.end());
    const auto& c = o.prefsCommand;
    // The word counts must match exactly: `set KEY` without a value and `list` with an extra word
    // are both refused, and so is `prefs` alone.
    bool ok = (c.size() == 1 && c[0] == "list") || (c.size() == 2 && c[0] == "get") ||
              (c.size() == 3 && c[0] == "set");
    if (!ok) return Status::failure("prefs: expected 'list', 'get KEY' or 'set KEY VALUE'");
    return {};
}

// Builds the option list from `kOptions`, so a new row shows up in the help by itself.
std::string buildUsage() {
    constexpr size_t kColumn = 18; ///< option and value, then two spaces, then the help
    std::string out = "usage: topbin [options]\n"
                      "       topbin [--prefs PATH] prefs list | get KEY | set KEY VALUE\n"
                      "\n"
                      "options:\n";
    for (const Option& opt : kOptions) {
        std::string head = std::string(opt.name) + (opt.value ? std::string(" ") + opt.value : "");
        // Pads the name and value to 18 characters: "--seed N" has 8 and gets 10 spaces more. The
        // test for a longer head is needed because the sizes are unsigned and the subtraction
        // would wrap to a huge count.
        out += "  " + head + std::string(head.size() < kColumn ? kColumn - head.size() : 0, ' ') + "  ";
        for (const char* h = opt.help; *h; ++h) {
            out += *h;
            // 22 spaces, made up of the indent of 2, the column of 18 and the gap of 2, bring a
            // continued line under the start of the help text.
            if (*h == '\n') out += std::string(kColumn + 4, ' ');
        }
        out += '\n';
    }
    return out;
}

} // namespace

const char* usageText() {
    // Built on the first call and kept until the program ends, so the returned pointer does not
    // dangle.
    static const std::string usage = buildUsage();
    return usage.c_str();
}

// `args` must not include the program's name, as the first entry is already read as an option.
// Returns the filled options or the first error found.
Result<Options> parseCommandLine(const std::vector<std::string>& args) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Everything after this word belongs to the sub-command, so options such as `--prefs PATH`
        // have to stand before it. As the last argument it leaves an empty rest, which
        // `readPrefsCommand` refuses.
        if (a == "prefs") {
            if (Status read = readPrefsCommand(std::span(args).subspan(i + 1), o); !read) return read;
            break;
        }
        const Option* opt = findOption(a);
        if (!opt) return Status::failure("unknown option '" + a + "' (see --help)");
        // Tested before the index moves on, or the next line would read past the end of `args`.
        if (opt->value && i + 1 >= args.size()) return Status::failure(a + " needs a value");
        // `++i` takes the value, so the loop does not read it again as an option. The value is
        // taken as it stands: in `--scene --trace` the scene's name becomes "--trace".
        if (Status applied = opt->apply(o, opt->value ? args[++i] : std::string()); !applied) return applied;
    }
    if (o.listUi && !o.screenshot.empty())
        return Status::failure("--list-ui prints the UI and exits without drawing: it takes no --screenshot");
    if (o.headless && !o.screenshot.empty())
        return Status::failure("--screenshot needs a window: a headless run draws nothing");
    if (!o.replay.empty()) {
        // An option counts as given when its field differs from the unset state: empty text, no
        // seed, a negative length. The window is compared with the default size, 540x960, so those
        // numbers must change together with the defaults.
        const bool fixed = !o.scene.empty() || !o.mode.empty() || !o.prefsPath.empty() || o.seed ||
                           !o.input.empty() || !o.adService.empty() || o.online || o.frames >= 0 ||
                           o.seconds >= 0 || o.width != 540 || o.height != 960 || o.fullscreen;
        if (fixed)
            return Status::failure(
                "--replay takes the scene, mode, store, seed, input, advertising, network, "
                "window and length from the record: only --headless, --trace, --log, "
                "--fps, --screenshot and --record go with it");
    }
    if (o.listUi && (!o.record.empty() || !o.replay.empty()))
        return Status::failure("--list-ui prints the UI and exits: it takes no --record or --replay");
    // Negative means `--autoplay` was not given. The options that only serve it are then refused
    // rather than ignored, so a forgotten `--autoplay` does not start an ordinary run.
    if (o.autoplay < 0) {
        if (!o.report.empty() || o.soak || o.jobs || o.curve >= 0)
            return Status::failure("--report, --soak, --jobs and --curve go with --autoplay N");
    } else {
        if (!o.headless) return Status::failure("--autoplay runs headless: add --headless");
        if (o.report.empty()) return Status::failure("--autoplay needs --report DIR for its results");
        // `--seed` is missing from this list because both the lab and the soak use it, with 1 as
        // the default.
        if (!o.scene.empty() || !o.mode.empty() || !o.input.empty() || o.frames >= 0 || o.seconds >= 0 ||
            !o.record.empty() || !o.replay.empty())
            return Status::failure(
                "--autoplay plays its own scene and turns: --scene, --mode, --input, --frames, "
                "--seconds, --record and --replay do not go with it");
    }
    return o;
}

} // namespace topbin
