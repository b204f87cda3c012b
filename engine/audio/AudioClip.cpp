/*
 * Turns sound files into clips of interleaved 16-bit samples, using SDL for WAV and stb_vorbis for
 * Ogg. A load goes through the cache, the path check and the file lookup, then tries to read just
 * the header of a file that is not Ogg. A clip made that way knows its length at once and gets its
 * samples from decode() when samples() is first called; other files are decoded during the load. A
 * failed load still yields a clip, silent and cached.
 */
#include "engine/audio/AudioClip.h"

#include "engine/core/FieldJson.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/resources/Assets.h"
#include "engine/resources/Resources.h"
#include "engine/scene/AssetPaths.h"

#include <SDL2/SDL.h>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace topbin {
namespace {

struct Decoded {
    std::vector<int16_t> samples;
    int frequency = 0;
    int channels = 0;
};

// One sample of any of SDL's PCM formats as a 16-bit value.
int16_t toS16(const uint8_t* p, SDL_AudioFormat format) {
    const int bits = SDL_AUDIO_BITSIZE(format);
    const bool big = SDL_AUDIO_ISBIGENDIAN(format);
    uint32_t raw = 0;
    // Puts the least significant byte in the low bits whatever the file's order: big-endian 12 34
    // and little-endian 34 12 both give 0x1234.
    for (int i = 0; i < bits / 8; ++i)
        raw |= uint32_t(p[big ? bits / 8 - 1 - i : i]) << (8 * i);
    if (SDL_AUDIO_ISFLOAT(format)) {
        float f;
        std::memcpy(&f, &raw, sizeof f);
        if (f != f) return 0; // NaN: silence, not an undefined conversion
        // Clamped because a value beyond 1 would overflow 16 bits once scaled; 1.5 ends up as
        // 32767.
        f = f > 1 ? 1 : (f < -1 ? -1 : f);
        return int16_t(f * 32767.0f);
    }
    // Unsigned 8-bit audio rests at 128, so 128 becomes 0, 255 becomes 32512 and 0 becomes -32768.
    if (bits == 8)
        return SDL_AUDIO_ISSIGNED(format) ? int16_t(int8_t(raw) * 256) : int16_t((int(raw) - 128) * 256);
    if (bits == 16) return int16_t(uint16_t(raw));
    // Wider integers keep their upper 16 bits.
    return int16_t(int32_t(raw) >> 16);
}

Result<Decoded> decodeWav(const std::string& file) {
    SDL_AudioSpec wav;
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(file.c_str(), &wav, &buffer, &bytes)) return Status::failure(SDL_GetError());
    const int sampleBytes = SDL_AUDIO_BITSIZE(wav.format) / 8;
    // Checked before the divisions below; from here on the buffer belongs to this function and
    // each way out must free it.
    if (sampleBytes <= 0 || wav.channels == 0) {
        SDL_FreeWAV(buffer);
        return Status::failure("unsupported sample format");
    }
    Decoded out;
    out.frequency = wav.freq;
    out.channels = wav.channels;
    size_t count = bytes / size_t(sampleBytes);
    // Drops an incomplete last frame: 7 samples in stereo become 6.
    count -= count % wav.channels;
    out.samples.resize(count);
    for (size_t i = 0; i < count; ++i)
        out.samples[i] = toS16(buffer + i * size_t(sampleBytes), wav.format);
    SDL_FreeWAV(buffer);
    return out;
}

Result<Decoded> decodeOgg(const std::string& file) {
    int channels = 0, rate = 0;
    short* data = nullptr;
    int frames = stb_vorbis_decode_filename(file.c_str(), &channels, &rate, &data);
    if (frames < 0 || !data || channels <= 0) {
        std::free(data);
        return Status::failure("not a readable Ogg Vorbis file");
    }
    Decoded out;
    out.frequency = rate;
    out.channels = channels;
    // The decoder counts frames per channel, so 100 stereo frames are 200 values.
    out.samples.assign(data, data + size_t(frames) * size_t(channels));
    std::free(data);
    return out;
}

uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

/// The format and length of a plain PCM or float WAV file from its chunks alone; false for
/// anything else (compressed, truncated, odd), which then goes through the full decoder.
bool probeWav(const std::string& file, Decoded& out, int64_t& frames) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return false;
    uint8_t head[12];
    bool ok = std::fread(head, 1, 12, f) == 12 && std::memcmp(head, "RIFF", 4) == 0 &&
              std::memcmp(head + 8, "WAVE", 4) == 0;
    int format = 0, bits = 0;
    bool haveFormat = false, haveData = false;
    uint32_t dataBytes = 0;
    while (ok && !haveData) {
        uint8_t chunk[8];
        // Running out of chunks leaves haveData false, which refuses the file below.
        if (std::fread(chunk, 1, 8, f) != 8) break;
        const uint32_t size = le32(chunk + 4);
        const long start = std::ftell(f);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            uint8_t fmt[16];
            ok = size >= 16 && std::fread(fmt, 1, 16, f) == 16;
            format = le16(fmt);
            out.channels = le16(fmt + 2);
            out.frequency = int(le32(fmt + 4));
            bits = le16(fmt + 14);
            haveFormat = ok;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            dataBytes = size;
            haveData = true;
            // The whole chunk must be there; a truncated file is the decoder's to judge.
            ok = std::fseek(f, 0, SEEK_END) == 0 && std::ftell(f) - start >= long(size);
            break;
        }
        // Seeks from the chunk's start, so the unread rest of a long format chunk is skipped too.
        // RIFF pads chunks to an even length: a size of 5 advances 6 bytes.
        ok = ok && std::fseek(f, start + long(size) + long(size & 1), SEEK_SET) == 0;
    }
    std::fclose(f);
    const bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool floats = format == 3 && bits == 32;
    // A data chunk that comes before the format chunk also ends here, since the loop stops at the
    // data.
    if (!ok || !haveFormat || !haveData || !(pcm || floats) || out.channels <= 0 || out.frequency <= 0)
        return false;
    // Both divisions round down, matching the trimming in decodeWav: 10 bytes of 16-bit stereo are
    // 5 samples, hence 2 frames.
    frames = int64_t(dataBytes / uint32_t(bits / 8)) / out.channels;
    return true;
}

} // namespace

AudioClip::AudioClip(std::string name, std::vector<int16_t> samples, int frequency, int channels,
                     bool missing)
    : name_(std::move(name)), samples_(std::move(samples)), frequency_(frequency), channels_(channels),
      missing_(missing), frames_(channels > 0 ? int64_t(samples_.size()) / channels : 0) {}

void AudioClip::decode() const {
    // Set before the attempt, so a failure is not retried at each samples() call; the samples then
    // stay empty while frames_ keeps the header's length.
    decoded_ = true;
    // Only clips that passed probeWav are left undecoded, so the WAV decoder is the right one
    // here.
    Result<Decoded> d = decodeWav(file_);
    if (!d) {
        Log::warning("cannot read sound '" + name_ + "' (" + file_ + ": " + d.error() + "), playing silence");
        return;
    }
    samples_ = std::move(d->samples);
    // A mismatch is only reported: frames_, and with it the clip's length, stays as the header
    // gave it.
    if (channels_ > 0 && int64_t(samples_.size()) / channels_ != frames_)
        Log::warning("sound '" + name_ + "' changed on disk since it was first read");
}

// Runs while the members are still alive, so the clip is whole during the call.
AudioClip::~AudioClip() { AudioSystem::forgetClip(this); }

AudioClipRef AudioClip::load(Assets& assets, std::string_view path) {
    if (AudioClipRef* cached = assets.sounds.find(path)) return *cached;

    std::string problem;
    // A placeholder, as only the last branch below assigns it; it is dereferenced only when no
    // problem was recorded.
    Result<Decoded> d = Status::failure("not read");
    int64_t frames = 0;
    if (!isSafeAssetPath(path)) {
        problem = "bad sound path '" + std::string(path) + "', playing silence";
    } else if (std::string file = Resources::find(path, ResourceKind::Sound); file.empty()) {
        // Ogg files skip the probe, which knows only RIFF. A file the probe refuses falls through
        // to the full decoder.
        problem = "missing sound '" + std::string(path) + "', playing silence";
    } else if (Decoded head; !file.ends_with(".ogg") && probeWav(file, head, frames)) {
        auto clip = std::make_shared<AudioClip>(std::string(path), std::vector<int16_t>{}, head.frequency,
                                                head.channels, false);
        // The constructor counted 0 frames from the empty samples, so the header's count has to be
        // set afterwards.
        clip->frames_ = frames;
        clip->file_ = file;
        clip->decoded_ = false;
        return assets.sounds.put(path, clip);
    } else {
        d = file.ends_with(".ogg") ? decodeOgg(file) : decodeWav(file);
        if (!d)
            problem = "cannot read sound '" + std::string(path) + "' (" + file + ": " + d.error() +
                      "), playing silence";
    }
    AudioClipRef clip;
    if (problem.empty()) {
        clip = std::make_shared<AudioClip>(std::string(path), std::move(d->samples), d->frequency,
                                           d->channels, false);
    } else {
        // Cached like a real clip, so that the warning comes once per path.
        Log::warning(problem);
        // With no samples the length is 0; the rate and channel count merely keep the fields
        // usable.
        clip = std::make_shared<AudioClip>(std::string(path), std::vector<int16_t>{}, 44100, 1, true);
    }
    return assets.sounds.put(path, clip);
}

AudioClipRef AudioClip::fromSamples(std::string name, std::vector<int16_t> samples, int frequency,
                                    int channels) {
    // Must come before the remainder below, which would divide by zero for 0 channels.
    if (channels < 1) channels = 1;
    samples.resize(samples.size() - samples.size() % size_t(channels));
    return std::make_shared<AudioClip>(std::move(name), std::move(samples), frequency, channels, false);
}

void FieldTraits<AudioClipRef>::read(AudioClipRef& v, const JsonIn& in, FieldContext& c) {
    std::string path;
    // Null, or a value readName rejects, leaves the field empty, whereas a path to a missing file
    // gives a silent clip that is not null.
    v = detail::readName(in.json(), c, "expected a sound path or null", true, path)
            ? AudioClip::load(c.assets(), path)
            : nullptr;
}

void FieldTraits<AudioClipRef>::write(const AudioClipRef& v, JsonOut& out) {
    out.json() = v ? Json(v->name()) : Json(nullptr);
}

} // namespace topbin
