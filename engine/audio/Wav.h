#pragma once
// A 16-bit PCM WAV file built in memory: the 44-byte header, then the caller's samples through
// wavPut16. Only the standard library, so the build-time asset tool uses it as well.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace topbin {

inline void wavPut16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v & 0xFF));
    out.push_back(uint8_t((v >> 8) & 0xFF));
}

/// The header for `samples` 16-bit values (all channels together), with room reserved for them.
inline std::vector<uint8_t> wavHeader16(uint32_t channels, uint32_t rate, size_t samples) {
    auto put32 = [](std::vector<uint8_t>& out, uint32_t v) {
        wavPut16(out, v & 0xFFFF);
        wavPut16(out, v >> 16);
    };
    auto tag = [](std::vector<uint8_t>& out, const char* t) {
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(t[i]));
    };
    const uint32_t dataBytes = uint32_t(samples * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    tag(out, "RIFF");
    put32(out, 36 + dataBytes);
    tag(out, "WAVE");
    tag(out, "fmt ");
    put32(out, 16);
    wavPut16(out, 1); // PCM
    wavPut16(out, channels);
    put32(out, rate);
    put32(out, rate * channels * 2);
    wavPut16(out, channels * 2);
    wavPut16(out, 16);
    tag(out, "data");
    put32(out, dataBytes);
    return out;
}

} // namespace topbin
