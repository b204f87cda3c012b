/*
 * Writes log lines to stderr and an optional file, folds consecutive repeats, and holds the text
 * helpers that messages are built with. Log::write() escapes a line if needed, captures it, then
 * either counts it as a repeat or passes it to the internal emit(). All of this shares one state
 * object without a lock, so calls from several threads must be serialised by the caller. A repeat
 * count waits for the next different line or for Log::flush(), so flush() has to run before exit
 * for the last count to appear.
 */
#include "engine/core/Log.h"

#include "engine/core/Result.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace topbin {
namespace {

// NO_COLOR counts as soon as it exists, whatever its value. An unset TERM does not rule colour
// out; only "dumb" does.
bool stderrIsColourTerminal() {
    const char* term = std::getenv("TERM");
    return isatty(STDERR_FILENO) && !std::getenv("NO_COLOR") && !(term && std::strcmp(term, "dumb") == 0);
}

struct LogState {
    FILE* file = nullptr;
    std::string pendingFile; ///< made at the first line
    std::string fileError;
    bool echo = true;
    bool colour = stderrIsColourTerminal();
    bool capturing = false;
    std::vector<std::string> capture;
    std::string last;
    LogLevel lastLevel = LogLevel::Info;
    int repeats = 0;
};

LogState& state() {
    static LogState s;
    return s;
}

const char* prefix(LogLevel level) {
    switch (level) {
    case LogLevel::Warning:
        return "warning: ";
    case LogLevel::Error:
        return "error: ";
    default:
        return "";
    }
}

void emit(LogLevel level, std::string_view text) {
    LogState& s = state();
    if (s.echo) {
        if (s.colour) {
            const std::string shown = markupToAnsi(text);
            std::fprintf(stderr, "%s%s\n", prefix(level), shown.c_str());
        } else {
            // A string_view need not end in a zero byte, hence the explicit length.
            std::fprintf(stderr, "%s%.*s\n", prefix(level), int(text.size()), text.data());
        }
    }
    // The first line creates the file that setFile() left pending. The path is cleared whatever
    // happens, so a failed open is tried once and its reason stays in fileError.
    if (!s.pendingFile.empty() && s.fileError.empty()) {
        const int fd = open(s.pendingFile.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        s.file = fd >= 0 ? fdopen(fd, "a") : nullptr;
        if (!s.file) s.fileError = std::strerror(errno);
        // fdopen() takes over the descriptor only when it succeeds. The error text is taken before
        // this line because close() may change errno.
        if (!s.file && fd >= 0) close(fd);
        s.pendingFile.clear();
    }
    if (s.file && s.fileError.empty()) {
        const int written = std::fprintf(s.file, "%s%.*s\n", prefix(level), int(text.size()), text.data());
        // Flushing each line makes a full disk show up at once and keeps the line if the process
        // dies later. EIO stands in for a zero errno, so the stored error describes a failure.
        if (written < 0 || std::fflush(s.file) != 0) s.fileError = std::strerror(errno ? errno : EIO);
    }
}

// Has to run before write() replaces lastLevel, as the summary carries the level of the line it
// counts. Three equal lines in a row give the line once, then "(repeated 2 times)".
void emitRepeats() {
    LogState& s = state();
    if (s.repeats > 0) {
        emit(s.lastLevel, "(repeated " + std::to_string(s.repeats) + " times)");
        s.repeats = 0;
    }
}

} // namespace

void Log::write(LogLevel level, std::string_view raw) {
    LogState& s = state();
    // A line quoting a file or a database's report must stay one line of a sane length; the
    // game's own lines keep their tabs.
    constexpr size_t kMaxLogLine = 4 * kMaxLineBytes;
    bool clean = raw.size() <= kMaxLogLine;
    for (size_t i = 0; clean && i < raw.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(raw[i]);
        // Bytes from 0x80 up pass, so UTF-8 text is not escaped for its own sake.
        clean = (c >= 0x20 && c != 0x7f) || c == '\t';
    }
    // Declared at this level because `text` may view it until the function returns.
    std::string escaped;
    if (!clean) escaped = oneLine(raw, kMaxLogLine);
    const std::string_view text = clean ? raw : std::string_view(escaped);
    // Captured before folding, so a test sees each repeat as its own line.
    if (s.capturing) s.capture.emplace_back(text);
    if (text == s.last && level == s.lastLevel) {
        ++s.repeats;
        return;
    }
    emitRepeats();
    s.last.assign(text);
    s.lastLevel = level;
    emit(level, text);
}

bool Log::setFile(const std::string& path) {
    LogState& s = state();
    // The old file is closed before the new path is checked, so a false result leaves no log file
    // open.
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    s.pendingFile.clear();
    s.fileError.clear();
    if (path.empty()) return true;
    struct stat st {};
    // An existing path is opened right away, which shows now whether it can be written. O_APPEND
    // keeps what it already holds.
    if (stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return false;
        const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        s.file = fd >= 0 ? fdopen(fd, "a") : nullptr;
        if (!s.file && fd >= 0) close(fd);
        return s.file != nullptr;
    }
    // Only a path that does not exist may wait for its first line; another stat() error is a
    // refusal.
    if (errno != ENOENT) return false;
    const size_t slash = path.rfind('/');
    // "run.log" gives ".", "/run.log" gives "/" and "logs/run.log" gives "logs".
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    // Making a file needs write and search permission on its folder; testing them here tells the
    // caller before the first line is logged.
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || access(dir.c_str(), W_OK | X_OK) != 0)
        return false;
    s.pendingFile = path;
    return true;
}

const std::string& Log::fileError() { return state().fileError; }

void Log::setEcho(bool echo) { state().echo = echo; }
void Log::setTerminalColour(bool on) { state().colour = on; }

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct Rgb {
    int r, g, b;
};

// "#rgb", "#rrggbb", "#rrggbbaa" (alpha ignored) or one of the usual colour names.
std::optional<Rgb> parseColour(std::string_view v) {
    if (!v.empty() && v[0] == '#') {
        v.remove_prefix(1);
        int d[8];
        // Reads at most 8 digits, the size of d. Longer text is turned down by the length tests
        // below.
        for (size_t i = 0; i < v.size() && i < 8; ++i)
            if ((d[i] = hexDigit(v[i])) < 0) return std::nullopt;
        // Multiplying by 17 doubles a hex digit: "#c3f" gives 204, 51, 255, the same as "#cc33ff".
        if (v.size() == 3) return Rgb{d[0] * 17, d[1] * 17, d[2] * 17};
        if (v.size() == 6 || v.size() == 8) return Rgb{d[0] * 16 + d[1], d[2] * 16 + d[3], d[4] * 16 + d[5]};
        return std::nullopt;
    }
    static constexpr std::pair<std::string_view, Rgb> kNames[] = {
        {"black", {0, 0, 0}},      {"white", {255, 255, 255}}, {"red", {255, 0, 0}},
        {"green", {0, 128, 0}},    {"lime", {0, 255, 0}},      {"blue", {0, 0, 255}},
        {"yellow", {255, 255, 0}}, {"cyan", {0, 255, 255}},    {"magenta", {255, 0, 255}},
        {"orange", {255, 165, 0}}, {"grey", {128, 128, 128}},  {"gray", {128, 128, 128}},
        {"brown", {165, 42, 42}},  {"purple", {128, 0, 128}},
    };
    for (auto& [name, rgb] : kNames)
        if (v == name) return rgb;
    return std::nullopt;
}

} // namespace

std::string markupToAnsi(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 16);
    std::vector<Rgb> colours; // nested colours return to the outer one when they close
    auto setColour = [&] {
        if (colours.empty()) {
            // Code 39 restores the terminal's default text colour and leaves bold and italic on.
            out += "\x1b[39m";
        } else {
            const Rgb& c = colours.back();
            out += "\x1b[38;2;" + std::to_string(c.r) + ";" + std::to_string(c.g) + ";" +
                   std::to_string(c.b) + "m";
        }
    };
    bool styled = false;
    size_t i = 0;
    while (i < text.size()) {
        const size_t close = text[i] == '<' ? text.find('>', i) : std::string_view::npos;
        // A '<' with no '>' anywhere after it is ordinary text.
        if (close == std::string_view::npos) {
            out += text[i++];
            continue;
        }
        const std::string_view tag = text.substr(i + 1, close - i - 1);
        bool known = true;
        if (tag.starts_with("color=")) {
            if (auto c = parseColour(tag.substr(6))) {
                colours.push_back(*c);
                setColour();
            } else {
                known = false;
            }
        } else if (tag == "/color") {
            // A closing tag with no colour open pops nothing and just selects the default colour.
            if (!colours.empty()) colours.pop_back();
            setColour();
        } else if (tag == "b") {
            out += "\x1b[1m";
        } else if (tag == "/b") {
            out += "\x1b[22m";
        } else if (tag == "i") {
            out += "\x1b[3m";
        } else if (tag == "/i") {
            out += "\x1b[23m";
        } else if (!(tag.starts_with("size=") || tag == "/size")) { // a terminal has one size
            known = false;
        }
        if (!known) {
            // Only the '<' is copied and the scan resumes right after it, so the "<b>" inside
            // "<x<b>" is still recognised.
            out += text[i++];
            continue;
        }
        styled = true;
        i = close + 1;
    }
    if (styled) out += "\x1b[0m"; // an unclosed tag must not colour the next line
    return out;
}
void Log::flush() { emitRepeats(); }

void Log::beginCapture() {
    state().capturing = true;
    state().capture.clear();
}

std::vector<std::string> Log::endCapture() {
    state().capturing = false;
    // The lines are moved out, so captured() has no dependable content until the next
    // beginCapture().
    return std::move(state().capture);
}

const std::vector<std::string>& Log::captured() { return state().capture; }

// The limit counts input bytes, not output: a newline becomes the four characters \x0a, so 80
// control bytes grow to 320 characters. The dots for cut text go inside the closing quote.
std::string inQuotes(std::string_view s) {
    constexpr size_t kMaxQuoted = 80;
    std::string out = "'";
    for (size_t i = 0; i < s.size() && i < kMaxQuoted; ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7f) {
            static const char* hex = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += char(c);
        }
    }
    if (s.size() > kMaxQuoted) out += "...";
    return out + "'";
}

std::string toText(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    // Without a precision, to_chars() gives the shortest text that reads back as the same value,
    // and it ignores the locale.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Kept apart from the double version because 0.1f widened to double would print as
// 0.10000000149011612 instead of 0.1.
std::string toText(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string toText(int v) { return std::to_string(v); }
std::string toText(bool v) { return v ? "True" : "False"; }

std::string formatText(std::string_view pattern, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(pattern.size() + 16);
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == '{') {
            size_t close = pattern.find('}', i);
            if (close != std::string_view::npos) {
                size_t index = 0;
                auto r = std::from_chars(pattern.data() + i + 1, pattern.data() + close, index);
                // The whole text between the braces must be an index that has an argument. "{0}"
                // is replaced, while "{}", "{0:F2}" and "{5}" with two arguments are copied as
                // written.
                if (r.ec == std::errc() && r.ptr == pattern.data() + close && index < args.size()) {
                    // The inserted text is not scanned again, so braces inside an argument stay
                    // literal.
                    out += args[index];
                    i = close;
                    continue;
                }
            }
        }
        out += c;
    }
    return out;
}

} // namespace topbin
