#include "app/CommandLine.h"

#include <charconv>
#include <cmath>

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

} // namespace

const char* usageText() {
    return "usage: topbin [options]\n"
           "       topbin [--prefs PATH] prefs list | get KEY | set KEY VALUE\n"
           "\n"
           "options:\n"
           "  --headless          no window, no GPU, no audio; a fixed 1/60 s frame clock\n"
           "  --scene NAME|INDEX  start in this scene (default: GamePlay)\n"
           "  --mode MODE         write the game mode first: kickoff challenge nomiss freekick\n"
           "                      arcade timeattack penalty corner practice\n"
           "  --prefs PATH        the saved progress file (default: $XDG_DATA_HOME/topbin/prefs.db;\n"
           "                      headless runs keep progress in memory unless this is given)\n"
           "  --seed N            seed of the random generator (default 1)\n"
           "  --frames N          stop after N frames\n"
           "  --seconds S         stop after S seconds of frame time\n"
           "  --input FILE        scripted input timeline: JSON array of\n"
           "                      {\"t\": s, \"pointer\": \"down\"|\"move\"|\"up\", \"x\": px, \"y\": px}\n"
           "                      (pixels from the bottom-left of the screen),\n"
           "                      {\"t\": s, \"click\": \"Scoreboard/TopBar/Pause\"} (a UI element's "
           "centre),\n"
           "                      {\"t\": s, \"key\": \"Escape\"|\"F1\"|\"F11\"|\"F12\"|...}\n"
           "  --trace             print every event raised, one line each, to stdout\n"
           "  --window WxH        window size in pixels (default 540x960, portrait)\n"
           "  --fullscreen        start in full screen (F11 switches)\n"
           "  --screenshot FILE   write a PNG of the last frame when the run ends (not headless;\n"
           "                      F12 writes one to the current folder at any time)\n"
           "  --log FILE          also append the log to FILE\n"
           "  --help              this text\n";
}

std::optional<Options> parseCommandLine(const std::vector<std::string>& args, std::string& error) {
    Options o;
    auto need = [&](size_t& i, const std::string& opt) -> const std::string* {
        if (i + 1 >= args.size()) {
            error = opt + " needs a value";
            return nullptr;
        }
        return &args[++i];
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "prefs") {
            o.prefsCommand.assign(args.begin() + long(i) + 1, args.end());
            const auto& c = o.prefsCommand;
            bool ok = (c.size() == 1 && c[0] == "list") || (c.size() == 2 && c[0] == "get") ||
                      (c.size() == 3 && c[0] == "set");
            if (!ok) {
                error = "prefs: expected 'list', 'get KEY' or 'set KEY VALUE'";
                return std::nullopt;
            }
            break;
        }
        const std::string* v = nullptr;
        long long n = 0;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--trace") {
            o.trace = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--screenshot") {
            if (!(v = need(i, a))) return std::nullopt;
            if (v->empty()) {
                error = "--screenshot needs a file name";
                return std::nullopt;
            }
            o.screenshot = *v;
        } else if (a == "--scene") {
            if (!(v = need(i, a))) return std::nullopt;
            o.scene = *v;
        } else if (a == "--mode") {
            if (!(v = need(i, a))) return std::nullopt;
            o.mode = *v;
        } else if (a == "--prefs") {
            if (!(v = need(i, a))) return std::nullopt;
            o.prefsPath = *v;
        } else if (a == "--input") {
            if (!(v = need(i, a))) return std::nullopt;
            o.input = *v;
        } else if (a == "--log") {
            if (!(v = need(i, a))) return std::nullopt;
            o.log = *v;
        } else if (a == "--seed") {
            if (!(v = need(i, a))) return std::nullopt;
            if (!parseInt(*v, 0, 4294967295LL, n)) {
                error = "--seed expects a whole number from 0 to 4294967295, not '" + *v + "'";
                return std::nullopt;
            }
            o.seed = uint32_t(n);
        } else if (a == "--frames") {
            if (!(v = need(i, a))) return std::nullopt;
            if (!parseInt(*v, 0, 100000000, n)) {
                error = "--frames expects a whole number of frames, not '" + *v + "'";
                return std::nullopt;
            }
            o.frames = int(n);
        } else if (a == "--seconds") {
            if (!(v = need(i, a))) return std::nullopt;
            if (!parseDouble(*v, o.seconds) || o.seconds < 0) {
                error = "--seconds expects a number of seconds, not '" + *v + "'";
                return std::nullopt;
            }
        } else if (a == "--window") {
            if (!(v = need(i, a))) return std::nullopt;
            size_t x = v->find('x');
            long long w = 0, h = 0;
            if (x == std::string::npos || !parseInt(v->substr(0, x), 16, 16384, w) ||
                !parseInt(v->substr(x + 1), 16, 16384, h)) {
                error = "--window expects WIDTHxHEIGHT in pixels, like 540x960, not '" + *v + "'";
                return std::nullopt;
            }
            o.width = int(w), o.height = int(h);
        } else {
            error = "unknown option '" + a + "' (see --help)";
            return std::nullopt;
        }
    }
    if (o.headless && !o.screenshot.empty()) {
        error = "--screenshot needs a window: a headless run draws nothing";
        return std::nullopt;
    }
    return o;
}

} // namespace topbin
