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
        // Stop at a character boundary: a cut must not leave half a UTF-8 sequence (but a run of
        // stray continuation bytes is cut anyway).
        if (out.size() >= limit && ((c & 0xc0) != 0x80 || out.size() >= limit + 3)) break;
        if (!needsEscape(c)) {
            out += char(c);
        } else {
            static const char* hex = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    if (i < text.size()) out += "...";
    return out;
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
