#include "engine/core/Log.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace topbin {
namespace {

struct LogState {
    FILE* file = nullptr;
    bool echo = true;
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
    if (s.echo) std::fprintf(stderr, "%s%.*s\n", prefix(level), int(text.size()), text.data());
    if (s.file) {
        std::fprintf(s.file, "%s%.*s\n", prefix(level), int(text.size()), text.data());
        std::fflush(s.file);
    }
}

void emitRepeats() {
    LogState& s = state();
    if (s.repeats > 0) {
        emit(s.lastLevel, "(repeated " + std::to_string(s.repeats) + " times)");
        s.repeats = 0;
    }
}

} // namespace

void Log::write(LogLevel level, std::string_view text) {
    LogState& s = state();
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
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    if (path.empty()) return true;
    s.file = std::fopen(path.c_str(), "a");
    return s.file != nullptr;
}

void Log::setEcho(bool echo) { state().echo = echo; }
void Log::flush() { emitRepeats(); }

void Log::beginCapture() {
    state().capturing = true;
    state().capture.clear();
}

std::vector<std::string> Log::endCapture() {
    state().capturing = false;
    return std::move(state().capture);
}

const std::vector<std::string>& Log::captured() { return state().capture; }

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
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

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
                if (r.ec == std::errc() && r.ptr == pattern.data() + close && index < args.size()) {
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
