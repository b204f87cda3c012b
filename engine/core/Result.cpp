/*
 * Turns message text into one bounded line, so that a failed Status carries neither line breaks
 * nor megabytes of quoted input. Status::failure keeps a short message without control characters
 * as it is and sends the rest through oneLine.
 */
#include "engine/core/Result.h"

#include <algorithm>

namespace topbin {
namespace {

bool needsEscape(unsigned char c) { return c < 0x20 || c == 0x7f; }

} // namespace

std::string oneLine(std::string_view text, size_t limit) {
    std::string out;
    out.reserve(std::min(text.size(), limit) + 8);
    size_t i = 0;
    for (; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const bool escape = needsEscape(c);
        // An escape goes in whole or not at all. The limit leaves out the closing "...", so a cut
        // text can reach limit + 3 bytes.
        if (out.size() + (escape ? 4 : 1) > limit) break;
        if (!escape) {
            out += char(c);
        } else {
            static const char* hex = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    if (i == text.size()) return out;
    // A cut must not leave half a UTF-8 character: drop a lead byte whose sequence is cut short.
    for (size_t back = 1; back <= 3 && back <= out.size(); ++back) {
        const unsigned char c = static_cast<unsigned char>(out[out.size() - back]);
        if ((c & 0xc0) == 0x80) continue; // a continuation byte: look further back
        // If the cut leaves e2 82 of a three-byte character, back reaches 2 at e2, and 3 > 2 drops
        // both bytes.
        const size_t length = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc0 ? 2 : 1;
        if (length > back) out.resize(out.size() - back);
        break;
    }
    return out + "...";
}

Status Status::failure(std::string message) {
    Status s;
    s.failed_ = true;
    bool clean = message.size() <= kMaxLineBytes;
    for (size_t i = 0; clean && i < message.size(); ++i)
        clean = !needsEscape(static_cast<unsigned char>(message[i]));
    s.error_ = clean ? std::move(message) : oneLine(message);
    return s;
}

} // namespace topbin
