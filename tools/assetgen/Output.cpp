/*
 * Encodes images to PNG and sample buffers to WAV in memory, then sends both through store(), the
 * one place that touches the disk. The steps there build on each other: create the directory,
 * write and close a temporary file, rename it, then record it. The written_ list therefore names
 * just the files that landed.
 */
#include "Output.h"

#include "Canvas.h"
#include "engine/audio/Wav.h"

#include <stb/stb_image_write.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace assetgen {
namespace {

// The encoder may hand over its output in several pieces, so each is appended to the vector that
// png() passed as context.
void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    auto* p = static_cast<const uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

} // namespace

std::vector<uint8_t> encodeWav(const Buffer& samples) {
    std::vector<uint8_t> out = topbin::wavHeader16(1, kRate, samples.size()); // mono
    for (float s : samples) {
        float c = std::fmin(1.0f, std::fmax(-1.0f, s));
        // 1.0 becomes 32767 and -1.0 becomes -32767, so a clamped sample cannot overflow int16.
        topbin::wavPut16(out, uint16_t(int16_t(std::lround(c * 32767.0f))));
    }
    return out;
}

bool Output::png(const std::string& path, const Canvas& image) {
    std::vector<uint8_t> pixels = image.rgba8();
    std::vector<uint8_t> bytes;
    if (!stbi_write_png_to_func(appendBytes, &bytes, image.width(), image.height(), 4, pixels.data(),
                                image.width() * 4)) {
        std::fprintf(stderr, "assetgen: cannot encode %s.png\n", path.c_str());
        return false;
    }
    return store(path + ".png", bytes);
}

bool Output::wav(const std::string& path, const Buffer& samples) {
    return store(path + ".wav", encodeWav(samples));
}

bool Output::store(const std::string& relative, const std::vector<uint8_t>& bytes) {
    namespace fs = std::filesystem;
    fs::path file = fs::path(root_) / relative;
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) {
        std::fprintf(stderr, "assetgen: cannot create %s: %s\n", file.parent_path().c_str(),
                     ec.message().c_str());
        return false;
    }
    fs::path temp = file;
    temp += ".part";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "assetgen: cannot write %s: %s\n", temp.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing flushes buffered data and can itself fail. It stands first in the expression so that
    // it runs even after a short write.
    ok = (std::fclose(f) == 0) && ok;
    if (ok) fs::rename(temp, file, ec);
    if (!ok || ec) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", file.c_str());
        fs::remove(temp, ec);
        return false;
    }
    written_.push_back({relative, bytes.size()});
    return true;
}

} // namespace assetgen
