#pragma once
// A sound by resource path ("Sound/shoot"), decoded once into 16-bit samples. The samples are
// the clip's truth on every device: its length is what the null device plays too. A WAV file is
// decoded when its samples are first asked for (by a real device); until then its header gives
// the length, so a run without sound decodes nothing.

#include "engine/core/Reflection.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace topbin {

class AudioClip {
public:
    /// The clip for `path`, decoded on first use and cached by path in `assets`. A missing or
    /// unreadable file, or an unsafe path, gives a silent clip of no length and one warning.
    static std::shared_ptr<AudioClip> load(Assets& assets, std::string_view path);
    /// A clip built in memory from interleaved samples (frequency in Hz, 1 or 2 channels).
    static std::shared_ptr<AudioClip> fromSamples(std::string name, std::vector<int16_t> samples,
                                                  int frequency, int channels);

    AudioClip(std::string name, std::vector<int16_t> samples, int frequency, int channels, bool missing);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    /// The resource path it was loaded by.
    const std::string& name() const { return name_; }
    /// Seconds.
    float length() const { return frequency_ > 0 ? float(double(frames()) / frequency_) : 0.0f; }
    double lengthAsDouble() const { return frequency_ > 0 ? double(frames()) / frequency_ : 0.0; }
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }
    /// Samples per channel.
    int64_t frames() const { return frames_; }
    /// Interleaved, channel by channel (decoded now if they were not yet).
    const std::vector<int16_t>& samples() const {
        if (!decoded_) decode();
        return samples_;
    }
    /// Whether the samples are in memory.
    bool decoded() const { return decoded_; }
    /// Stands in (silently) for a file that was missing or unreadable.
    bool missing() const { return missing_; }

private:
    void decode() const;

    std::string name_;
    mutable std::vector<int16_t> samples_;
    int frequency_;
    int channels_;
    bool missing_;
    int64_t frames_;
    std::string file_;            ///< where the samples come from, until they are decoded
    mutable bool decoded_ = true; ///< false while only the header has been read
};

using AudioClipRef = std::shared_ptr<AudioClip>;

/// A clip field is its resource path, or null for none.
TOPBIN_FIELD_TRAITS(AudioClipRef);

} // namespace topbin
