#pragma once
// Writing the generated files: every file lands complete or not at all (written beside its
// final name, then renamed), so an interrupted build never leaves half an image behind.

#include "Synth.h"

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

class Canvas;

class Output {
public:
    explicit Output(std::string root) : root_(std::move(root)) {}

    /// Writes `<root>/<path>.png`; false (with a message on stderr) when it cannot.
    bool png(const std::string& path, const Canvas& image);
    /// Writes `<root>/<path>.wav`: 16-bit PCM, mono, 44.1 kHz.
    bool wav(const std::string& path, const Buffer& samples);

    struct Written {
        std::string file;
        size_t bytes;
    };
    const std::vector<Written>& written() const { return written_; }

private:
    bool store(const std::string& relative, const std::vector<uint8_t>& bytes);
    std::string root_;
    std::vector<Written> written_;
};

/// The bytes of a WAV file holding `samples` (clamped to [-1, 1]).
std::vector<uint8_t> encodeWav(const Buffer& samples);

} // namespace assetgen
