#pragma once
// What every fuzz target asks of a refusal or a log line: one line a terminal shows as text,
// whatever the input held, and not longer than a message may be.

#include "engine/core/Log.h"
#include "engine/core/Result.h"

#include <string>
#include <vector>

namespace topbin::fuzz {

inline bool isOneLine(const std::string& line, size_t limit = kMaxLineBytes) {
    if (line.size() > limit + 3) return false; // 3: the "..." of a cut
    for (char c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    return true;
}

/// A refusal: not empty, one line.
inline bool isOneLineRefusal(const Status& s) {
    return s.ok() || (!s.error().empty() && isOneLine(s.error()));
}

/// The log lines captured since Log::beginCapture(); the log keeps the game's own tabs and
/// allows longer lines.
inline bool logLinesAreOneLine() {
    for (const std::string& line : Log::endCapture()) {
        if (line.size() > 4 * kMaxLineBytes + 3) return false;
        for (char c : line)
            if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f) return false;
    }
    return true;
}

} // namespace topbin::fuzz
