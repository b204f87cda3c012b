#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <span>

namespace topbin {
namespace {

bool parseInt(const std::string& s, long long lo, long long hi, long long& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && out >= lo && out <= hi;
}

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
    /// Applies the option (`v` is empty for a switch); false with `error` set on a bad value.
    bool (*apply)(Options& o, const std::string& v, std::string& error);
};

bool text(std::string& field, const std::string& v) {
    field = v;
    return true;
}

const Option kOptions[] = {
    {"--headless", nullptr, nullptr, "no window, no GPU, no audio; a fixed 1/60 s frame clock",
     [](Options& o, const std::string&, std::string&) { return o.headless = true; }},
    {"--scene", nullptr, "NAME|INDEX", "start in this scene (default: GamePlay)",
     [](Options& o, const std::string& v, std::string&) { return text(o.scene, v); }},
    {"--mode", nullptr, "MODE",
     "write the game mode first: kickoff challenge nomiss freekick\n"
     "arcade timeattack penalty corner practice",
     [](Options& o, const std::string& v, std::string&) { return text(o.mode, v); }},
    {"--prefs", nullptr, "PATH",
     "the saved progress file (default: $XDG_DATA_HOME/topbin/prefs.db;\n"
     "headless runs keep progress in memory unless this is given)",
     [](Options& o, const std::string& v, std::string&) { return text(o.prefsPath, v); }},
    {"--seed", nullptr, "N", "seed of the random generator (default 1)",
     [](Options& o, const std::string& v, std::string& error) {
         long long n = 0;
         if (!parseInt(v, 0, 4294967295LL, n)) {
             error = "--seed expects a whole number from 0 to 4294967295, not '" + v + "'";
             return false;
         }
         o.seed = uint32_t(n);
         return true;
     }},
    {"--frames", nullptr, "N", "stop after N frames",
     [](Options& o, const std::string& v, std::string& error) {
         long long n = 0;
         if (!parseInt(v, 0, 100000000, n)) {
             error = "--frames expects a whole number of frames, not '" + v + "'";
             return false;
         }
         o.frames = int(n);
         return true;
     }},
    {"--seconds", nullptr, "S", "stop after S seconds of frame time",
     [](Options& o, const std::string& v, std::string& error) {
         if (!parseDouble(v, o.seconds) || o.seconds < 0) {
             error = "--seconds expects a number of seconds, not '" + v + "'";
             return false;
         }
         return true;
     }},
    {"--input", nullptr, "FILE",
     "scripted input timeline: JSON array of\n"
     "{\"t\": s, \"pointer\": \"down\"|\"move\"|\"up\", \"x\": px, \"y\": px}\n"
     "(pixels from the bottom-left of the screen),\n"
     "{\"t\": s, \"click\": \"Scoreboard/TopBar/Pause\"} (a UI element's centre),\n"
     "{\"t\": s, \"key\": \"Escape\"|\"F1\"|\"F11\"|\"F12\"|...}",
     [](Options& o, const std::string& v, std::string&) { return text(o.input, v); }},
    {"--trace", nullptr, nullptr, "print every event raised, one line each, to stdout",
     [](Options& o, const std::string&, std::string&) { return o.trace = true; }},
    {"--window", nullptr, "WxH", "window size in pixels (default 540x960, portrait)",
     [](Options& o, const std::string& v, std::string& error) {
         size_t x = v.find('x');
         long long w = 0, h = 0;
         if (x == std::string::npos || !parseInt(v.substr(0, x), 16, 16384, w) ||
             !parseInt(v.substr(x + 1), 16, 16384, h)) {
             error = "--window expects WIDTHxHEIGHT in pixels, like 540x960, not '" + v + "'";
             return false;
         }
         o.width = int(w), o.height = int(h);
         return true;
     }},
    {"--fullscreen", nullptr, nullptr, "start in full screen (F11 switches)",
     [](Options& o, const std::string&, std::string&) { return o.fullscreen = true; }},
    {"--fps", nullptr, "N",
     "draw at most N frames a second (default: the display's refresh\n"
     "rate, 60 when unknown; 0: no limit)",
     [](Options& o, const std::string& v, std::string& error) {
         long long n = 0;
         if (!parseInt(v, 0, 1000, n)) {
             error =
                 "--fps expects a whole number of frames a second from 0 (no limit) to 1000, not '" + v + "'";
             return false;
         }
         o.fps = int(n);
         return true;
     }},
    {"--screenshot", nullptr, "FILE",
     "write a PNG of the last frame when the run ends (not headless;\n"
     "F12 writes one to the current folder at any time)",
     [](Options& o, const std::string& v, std::string& error) {
         if (v.empty()) {
             error = "--screenshot needs a file name";
             return false;
         }
         return text(o.screenshot, v);
     }},
    {"--log", nullptr, "FILE", "also append the log to FILE",
     [](Options& o, const std::string& v, std::string&) { return text(o.log, v); }},
    {"--help", "-h", nullptr, "this text",
     [](Options& o, const std::string&, std::string&) { return o.help = true; }},
};

const Option* findOption(const std::string& arg) {
    for (const Option& opt : kOptions)
        if (arg == opt.name || (opt.alias && arg == opt.alias)) return &opt;
    return nullptr;
}

/// The `prefs` sub-command takes the rest of the line.
bool readPrefsCommand(std::span<const std::string> rest, Options& o, std::string& error) {
    o.prefsCommand.assign(rest.begin(), rest.end());
    const auto& c = o.prefsCommand;
    bool ok = (c.size() == 1 && c[0] == "list") || (c.size() == 2 && c[0] == "get") ||
              (c.size() == 3 && c[0] == "set");
    if (!ok) error = "prefs: expected 'list', 'get KEY' or 'set KEY VALUE'";
    return ok;
}

std::string buildUsage() {
    constexpr size_t kColumn = 18; ///< option and value, then two spaces, then the help
    std::string out = "usage: topbin [options]\n"
                      "       topbin [--prefs PATH] prefs list | get KEY | set KEY VALUE\n"
                      "\n"
                      "options:\n";
    for (const Option& opt : kOptions) {
        std::string head = std::string(opt.name) + (opt.value ? std::string(" ") + opt.value : "");
        out += "  " + head + std::string(head.size() < kColumn ? kColumn - head.size() : 0, ' ') + "  ";
        for (const char* h = opt.help; *h; ++h) {
            out += *h;
            if (*h == '\n') out += std::string(kColumn + 4, ' ');
        }
        out += '\n';
    }
    return out;
}

} // namespace

const char* usageText() {
    static const std::string usage = buildUsage();
    return usage.c_str();
}

std::optional<Options> parseCommandLine(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "prefs") {
            if (!readPrefsCommand(std::span(args).subspan(i + 1), o, error)) return std::nullopt;
            break;
        }
        const Option* opt = findOption(a);
        if (!opt) {
            error = "unknown option '" + a + "' (see --help)";
            return std::nullopt;
        }
        if (opt->value && i + 1 >= args.size()) {
            error = a + " needs a value";
            return std::nullopt;
        }
        if (!opt->apply(o, opt->value ? args[++i] : std::string(), error)) return std::nullopt;
    }
    if (o.headless && !o.screenshot.empty()) {
        error = "--screenshot needs a window: a headless run draws nothing";
        return std::nullopt;
    }
    return o;
}

} // namespace topbin
