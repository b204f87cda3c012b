// Audio: the generated clips, clip loading, and the sources' clocks on the null device and on
// SDL's dummy driver.

#include "engine/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/resources/Assets.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneLoader.h"

#include "../support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace topbin {
namespace {

namespace fs = std::filesystem;

using test::ScopedEnv;

// Follows sound from file to playback: generated WAV files are checked by header bytes and sample
// statistics, small WAVs written on the spot go through AudioClip::load, and sources are played
// against a clock that the test sets. The clip fixtures point environment variables at temporary
// folders and undo this before deleting them. The source fixture installs a clock that returns its
// now member, so at() moves time without waiting. AudioDeviceTest builds on that fixture and opens
// SDL's dummy driver on top. AudioSystem and Log are driven through static calls, so TearDown has
// to put them back.
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
// The bytes are promoted to int before the shift, so the high byte is not lost: 0x02 followed by
// 0x01 gives 0x0102, or 258.
uint16_t le16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

// A file that cannot be opened yields an empty vector, which the caller's size check then catches.
std::vector<uint8_t> readBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// ---- the clips the build generated ----

class GeneratedSoundsTest : public ::testing::Test {
protected:
    Assets assets_;
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "topbin-audio-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs a writable buffer, and pattern
        // holds the real folder name afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        emptyAssets_ = pattern;
        // An empty asset folder cannot supply a sound, so the clips found have to be the generated
        // ones.
        envAssets_.emplace("TOPBIN_ASSETS", emptyAssets_.c_str());
        envGenerated_.emplace("TOPBIN_GENERATED", nullptr);
        assets_.clear();
        Log::setEcho(false);
        Log::beginCapture();
    }
    void TearDown() override {
        // A warning logged while a test of this fixture runs, such as one for an unreadable clip,
        // fails it here.
        EXPECT_TRUE(Log::endCapture().empty());
        Log::setEcho(true);
        assets_.clear();
        // The environment is restored before the folder it pointed to is removed.
        envGenerated_.reset();
        envAssets_.reset();
        fs::remove_all(emptyAssets_);
    }
    fs::path emptyAssets_;
    std::optional<ScopedEnv> envAssets_, envGenerated_;
};

// Both limits on the length are inclusive. loops turns on the extra check of the seam between the
// last and first sample.
struct ClipCase {
    const char* path;
    float minSeconds, maxSeconds;
    bool loops;
};

const ClipCase kClips[] = {
    {"Sound/shoot", 0.2f, 1.0f, false},
    {"Sound/goalkeeper_catch", 0.15f, 1.0f, false},
    {"Sound/whistle", 0.6f, 2.0f, false},
    {"Sound/crowd_goal", 2.5f, 4.5f, false},
    {"Sound/crowd_out", 1.5f, 3.0f, false},
    {"Sound/button", 0.02f, 0.3f, false},
    {"Sound/ball_hit_bar", 0.5f, 2.5f, false},
    {"Sound/ball_hit_net", 0.2f, 1.2f, false},
    {"Sound/ball_hit_player_wall", 0.1f, 0.8f, false},
    {"Sound/ball_hit_goal_signal", 0.3f, 1.5f, false},
    {"Sound/ball_hit_goal_extra_signal", 0.8f, 2.5f, false},
    {"Sound/BG_crowd", 7.0f, 9.0f, true},
    {"Sound/BG_Football_Menu", 8.0f, 12.5f, true},
    {"Sound/BG_Football_Fast", 8.0f, 12.5f, true},
};

TEST_F(GeneratedSoundsTest, EveryCueHasAValidAudibleWav) {
    size_t totalBytes = 0;
    for (const ClipCase& c : kClips) {
        SCOPED_TRACE(c.path);
        std::string file = Resources::find(c.path, ResourceKind::Sound);
        ASSERT_TRUE(file.ends_with(".wav")) << file;
        std::vector<uint8_t> b = readBytes(file);
        totalBytes += b.size();
        // 44 bytes are 12 for RIFF and WAVE, 24 for the format chunk and 8 for the data chunk's
        // head. The fixed offsets read below, up to 40 plus 4, rely on this.
        ASSERT_GE(b.size(), 44u);
        EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
        // The RIFF size leaves out its own 8-byte head. One second of sound has 88200 sample
        // bytes, so the file is 88244 long, this field is 88236 and the data size is 88200.
        EXPECT_EQ(le32(b, 4), b.size() - 8);
        EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
        EXPECT_EQ(le32(b, 16), 16u); // plain PCM header
        EXPECT_EQ(le16(b, 20), 1);   // PCM
        EXPECT_EQ(le16(b, 22), 1);   // mono
        EXPECT_EQ(le32(b, 24), 44100u);
        EXPECT_EQ(le32(b, 28), 88200u); // bytes a second
        EXPECT_EQ(le16(b, 32), 2);      // bytes a frame
        EXPECT_EQ(le16(b, 34), 16);
        EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
        EXPECT_EQ(le32(b, 40), b.size() - 44);

        AudioClipRef clip = AudioClip::load(assets_, c.path);
        ASSERT_FALSE(clip->missing());
        EXPECT_EQ(clip->frequency(), 44100);
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_GE(clip->length(), c.minSeconds);
        EXPECT_LE(clip->length(), c.maxSeconds);
        const auto& s = clip->samples();
        double sum = 0, steps = 0;
        int peak = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            // Summing in double keeps the squares, up to about 1.07e9 each, from overflowing an
            // int.
            sum += double(s[i]) * s[i];
            // Widening to int first matters for -32768, whose absolute value does not fit in 16
            // bits.
            peak = std::max(peak, std::abs(int(s[i])));
            if (i > 0) steps += std::abs(int(s[i]) - int(s[i - 1]));
        }
        // Scaled to full range, so the limit of 0.03 below means an average level of about 983 out
        // of 32768.
        double rms = std::sqrt(sum / double(s.size())) / 32768;
        EXPECT_GT(rms, 0.03) << "too quiet to hear";
        // A sample at either end of the 16-bit range fails, and so does -32767.
        EXPECT_LT(peak, 32767) << "clipped";
        if (c.loops) {
            // The end runs into the start: the step across is no bigger than the clip's own.
            double meanStep = steps / double(s.size() - 1);
            // The floor of 0.01 * 32768, about 328, keeps a very smooth clip with a tiny mean step
            // from failing over a jump that small.
            EXPECT_LE(std::abs(int(s.back()) - int(s.front())), std::max(3 * meanStep, 0.01 * 32768));
        }
    }
    // At 88200 bytes a second the limit allows roughly 113 seconds for all the clips together.
    EXPECT_LT(totalBytes, size_t(10'000'000));
}

TEST_F(GeneratedSoundsTest, TheFastTrackIsFasterThanTheMenuTrack) {
    // Count kicks: the envelope's sharp rises in the low band, per second.
    auto onsetsPerSecond = [](const AudioClip& clip) {
        const auto& s = clip.samples();
        const int block = 441; // 10 ms
        std::vector<double> energy;
        // The filter state is carried from block to block; restarting it at zero for each block
        // would add false dips to the energy.
        double low = 0;
        // A remainder shorter than a full block is dropped, since its energy would not compare
        // with the others.
        for (size_t i = 0; i + block <= s.size(); i += block) {
            double e = 0;
            for (int k = 0; k < block; ++k) {
                // Each sample moves the state 2% of the way to the input, which puts the cutoff at
                // 0.02 * 44100 / (2 * pi), about 140 Hz.
                low += 0.02 * (double(s[i + size_t(k)]) - low); // ~140 Hz low-pass
                e += low * low;
            }
            energy.push_back(e);
        }
        double mean = 0;
        for (double e : energy)
            mean += e;
        mean /= double(energy.size());
        int onsets = 0;
        // Counts upward crossings of the threshold, so a kick that stays loud over several blocks
        // counts once. With a threshold of 15, the energies 4, 20, 30, 6, 16 give two onsets, at
        // 20 and at 16.
        for (size_t i = 1; i < energy.size(); ++i)
            if (energy[i] > 1.5 * mean && energy[i - 1] <= 1.5 * mean) ++onsets;
        // Dividing by the length makes tracks of different durations comparable.
        return onsets / clip.length();
    };
    double menu = onsetsPerSecond(*AudioClip::load(assets_, "Sound/BG_Football_Menu"));
    double fast = onsetsPerSecond(*AudioClip::load(assets_, "Sound/BG_Football_Fast"));
    EXPECT_GT(fast, menu * 1.3) << "menu " << menu << "/s, fast " << fast << "/s";
}

// ---- clips ----

class AudioClipTest : public ::testing::Test {
protected:
    Assets assets_;
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "topbin-audio-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        fs::create_directories(root_ / "assets/Sound");
        fs::create_directories(root_ / "generated/Sound");
        envAssets_.emplace("TOPBIN_ASSETS", (root_ / "assets").c_str());
        envGenerated_.emplace("TOPBIN_GENERATED", (root_ / "generated").c_str());
        assets_.clear();
        Log::setEcho(false);
        Log::beginCapture();
    }
    void TearDown() override {
        // The captured lines are dropped unchecked, because some of these tests provoke warnings
        // on purpose and look at the log themselves.
        Log::endCapture();
        Log::setEcho(true);
        assets_.clear();
        envGenerated_.reset();
        envAssets_.reset();
        fs::remove_all(root_);
    }
    // A WAV of any PCM layout SDL reads.
    void writeWav(const fs::path& file, int channels, int rate, int bits, const std::vector<uint8_t>& data) {
        std::vector<uint8_t> b;
        // Writes the n lowest bytes, low byte first: put(16, 4) appends 16, 0, 0, 0.
        auto put = [&](uint32_t v, int n) {
            for (int i = 0; i < n; ++i)
                b.push_back(uint8_t(v >> (8 * i)));
        };
        auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
        tag("RIFF"), put(uint32_t(36 + data.size()), 4), tag("WAVE"), tag("fmt "), put(16, 4);
        // Format code 3 is IEEE float and 1 is integer PCM, so 32 bits here always means float
        // samples.
        put(bits == 32 ? 3 : 1, 2), put(uint32_t(channels), 2), put(uint32_t(rate), 4);
        // For 8-bit stereo at 22050 Hz this gives 44100 bytes a second and 2 bytes a frame.
        put(uint32_t(rate * channels * bits / 8), 4), put(uint32_t(channels * bits / 8), 2),
            put(uint32_t(bits), 2);
        // An odd byte count is written as it is, without a pad byte; the stereo8 and odd16 cases
        // below make use of that.
        tag("data"), put(uint32_t(data.size()), 4);
        b.insert(b.end(), data.begin(), data.end());
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a test loads it.
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    }
    fs::path root_;
    std::optional<ScopedEnv> envAssets_, envGenerated_;
};

TEST_F(AudioClipTest, DecodesPcmLayoutsToSixteenBits) {
    // 8-bit unsigned stereo at 22.05 kHz: 4 frames.
    writeWav(root_ / "generated/Sound/u8.wav", 2, 22050, 8, {128, 255, 0, 128, 192, 64, 128, 128});
    // 32-bit float mono: 1.0, -0.5, then values no sample should hold: NaN is silence, the
    // infinities are full scale.
    std::vector<uint8_t> f32;
    for (float v :
         {1.0f, -0.5f, std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
          std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()}) {
        uint8_t raw[4];
        // Copying the bit pattern keeps the NaN and infinity values intact, which a numeric
        // conversion would not.
        std::memcpy(raw, &v, 4);
        f32.insert(f32.end(), raw, raw + 4);
    }
    writeWav(root_ / "generated/Sound/f32.wav", 1, 44100, 32, f32);

    AudioClipRef u8 = AudioClip::load(assets_, "Sound/u8");
    ASSERT_FALSE(u8->missing());
    EXPECT_EQ(u8->channels(), 2);
    EXPECT_EQ(u8->frequency(), 22050);
    // Eight bytes over two channels of one byte each make four frames; samples() counts both
    // channels.
    EXPECT_EQ(u8->frames(), 4);
    EXPECT_FLOAT_EQ(u8->length(), 4.0f / 22050);
    // Unsigned 8-bit sound is centred on 128, so a byte v becomes (v - 128) * 256: 128 gives 0,
    // 255 gives 32512 and 0 gives -32768.
    EXPECT_EQ(u8->samples()[0], 0);
    EXPECT_EQ(u8->samples()[1], 127 * 256);
    EXPECT_EQ(u8->samples()[2], -128 * 256);
    AudioClipRef f = AudioClip::load(assets_, "Sound/f32");
    ASSERT_FALSE(f->missing());
    EXPECT_EQ(f->samples()[0], 32767);
    // -0.5 * 32767 is -16383.5, and the fraction is cut off towards zero.
    EXPECT_EQ(f->samples()[1], -16383);
    EXPECT_EQ(f->samples()[2], 0);
    EXPECT_EQ(f->samples()[3], 0);
    EXPECT_EQ(f->samples()[4], 32767);
    // The float scale is symmetric: minus infinity ends at -32767, not at -32768 as the 8-bit
    // minimum does.
    EXPECT_EQ(f->samples()[5], -32767);
    EXPECT_TRUE(Log::captured().empty());
}

TEST_F(AudioClipTest, AClipIsDecodedOnlyWhenItsSamplesAreAskedForAndItsHeaderLengthHolds) {
    // Each file's length as read from its header must be the decoder's; the odd ones (an extra
    // chunk, an odd byte count, a data chunk longer than the file) must not fool it.
    struct Case {
        const char* name;
        int channels, bits;
        size_t bytes;
        const char* extraChunk; ///< a chunk before the format one, or nullptr
        size_t cutBytes;        ///< bytes cut off the end of the file
    };
    // Two cases hold a partial frame: stereo8 has 9 bytes for 2-byte frames and odd16 has 7, so a
    // byte is left over. The truncated case still announces 100 data bytes in its header with 70
    // behind it.
    const Case cases[] = {
        {"mono16", 1, 16, 200, nullptr, 0},     {"stereo8", 2, 8, 9, nullptr, 0},
        {"float", 1, 32, 40, nullptr, 0},       {"mono24", 1, 24, 30, nullptr, 0},
        {"odd16", 1, 16, 7, nullptr, 0},        {"listed", 2, 16, 64, "LIST", 0},
        {"truncated", 1, 16, 100, nullptr, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = root_ / "generated/Sound" / (std::string(c.name) + ".wav");
        std::vector<uint8_t> data(c.bytes);
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = uint8_t(i * 37);
        writeWav(file, c.channels, 22050, c.bits, data);
        std::vector<uint8_t> b = readBytes(file);
        if (c.extraChunk) {
            // A chunk with a 4-byte name, a little-endian size of 3, three bytes of content and
            // one pad byte, since RIFF chunks start at even offsets. A reader that ignores the pad
            // would land one byte short of the format chunk.
            const uint8_t chunk[] = {uint8_t(c.extraChunk[0]),
                                     uint8_t(c.extraChunk[1]),
                                     uint8_t(c.extraChunk[2]),
                                     uint8_t(c.extraChunk[3]),
                                     3,
                                     0,
                                     0,
                                     0,
                                     'a',
                                     'b',
                                     'c',
                                     0};
            // Offset 12 lies between "WAVE" and "fmt ", so a reader with fixed offsets would take
            // the extra chunk for the format.
            b.insert(b.begin() + 12, std::begin(chunk), std::end(chunk));
        }
        b.resize(b.size() - c.cutBytes);
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));

        AudioClipRef clip = AudioClip::load(assets_, std::string("Sound/") + c.name);
        ASSERT_FALSE(clip->missing());
        // A cut file is exempt, because its header alone does not tell how much data there is.
        if (c.cutBytes == 0) {
            EXPECT_FALSE(clip->decoded()) << "the header was enough";
        }
        // Taken before samples() forces the decoding, so it can be compared with the decoded size
        // and again with frames() afterwards.
        const int64_t frames = clip->frames();
        EXPECT_EQ(int64_t(clip->samples().size()) / c.channels, frames);
        EXPECT_EQ(clip->frames(), frames);
        EXPECT_TRUE(clip->decoded());
    }
    EXPECT_TRUE(Log::captured().empty());
}

TEST_F(AudioClipTest, MissingBrokenAndUnsafeClipsAreSilentWithOneWarningEach) {
    // The first four bytes are right, so the file is found and opened but fails once its structure
    // is read.
    std::ofstream(root_ / "generated/Sound/broken.wav") << "RIFF but not really";
    struct Case {
        const char* path;
        const char* start;
    } cases[] = {
        {"Sound/nothing", "missing sound 'Sound/nothing', playing silence"},
        {"Sound/broken", "cannot read sound 'Sound/broken' ("},
        {"../Sound/shoot", "bad sound path '../Sound/shoot', playing silence"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A fresh capture for each case makes the count of one line below refer to that case
        // alone.
        Log::beginCapture();
        AudioClipRef clip = AudioClip::load(assets_, c.path);
        // This second load falls within the same capture, so the single line also shows that a
        // cached silent clip does not warn again.
        EXPECT_EQ(AudioClip::load(assets_, c.path), clip) << "cached";
        EXPECT_TRUE(clip->missing());
        EXPECT_EQ(clip->length(), 0.0f);
        auto lines = Log::endCapture();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(lines[0].starts_with(c.start)) << lines[0];
    }
}

TEST_F(AudioClipTest, AssetFolderClipTakesOver) {
    // The two files differ in length, 100 frames here and 300 in the asset folder, so frames()
    // tells which one was loaded.
    writeWav(root_ / "generated/Sound/shoot.wav", 1, 44100, 16, std::vector<uint8_t>(2 * 100, 0));
    writeWav(root_ / "assets/Sound/shoot.wav", 1, 44100, 16, std::vector<uint8_t>(2 * 300, 0));
    EXPECT_EQ(AudioClip::load(assets_, "Sound/shoot")->frames(), 300);
}

// ---- sources ----

// A 1 s clip, a fake clock and a source on the null device.
class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::beginCapture();
        AudioSystem::init(true);
        AudioSystem::setPaused(false);
        // The lambda captures this fixture, so TearDown has to replace the clock before the
        // fixture is destroyed.
        AudioSystem::setClock([this] { return now; });
        registerAudioComponents();
        // 44100 mono samples at 44100 Hz last exactly one second, so clock readings and clip
        // positions are easy to compare.
        clip = AudioClip::fromSamples("test/tone", std::vector<int16_t>(44100, 1000), 44100, 1);
        source = &engine.createObject("Speaker").addComponent<AudioSource>();
        source->clip = clip;
    }
    void TearDown() override {
        AudioSystem::setPaused(false);
        AudioSystem::setClock({});
        AudioSystem::shutdown();
        Log::endCapture();
        Log::setEcho(true);
    }
    void at(double t) { now = t; }

    double now = 0;
    Engine engine;
    AudioClipRef clip;
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, PlaysForTheClipsLengthThenStops) {
    EXPECT_FALSE(source->isPlaying());
    source->play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f);
    at(0.5);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.5f, 1e-6f);
    at(0.999);
    EXPECT_TRUE(source->isPlaying());
    // The end is exclusive: at 0.999 the source still plays, and at exactly 1.0 it has stopped and
    // its position is back at 0.
    at(1.0);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f);
    // Playing again starts from the beginning; so does play() in the middle.
    source->play();
    at(1.6);
    // The pass begun at 1.0 would end at 2.0. Restarting at 1.6 moves the end to 2.6, which the
    // readings at 2.59 and 2.6 pin down.
    source->play();
    EXPECT_EQ(source->time(), 0.0f);
    at(2.59);
    EXPECT_TRUE(source->isPlaying());
    at(2.6);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, LoopKeepsPlayingAndSwitchingItOffFinishesThePass) {
    source->loop = true;
    source->play();
    at(2.7);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.7f, 1e-5f);
    // The third pass began at 2.0, so with looping off the source still runs to 3.0 instead of
    // stopping at once.
    source->loop = false;
    EXPECT_TRUE(source->isPlaying());
    at(2.95);
    EXPECT_NEAR(source->time(), 0.95f, 1e-5f);
    at(3.0);
    EXPECT_FALSE(source->isPlaying());
    // And switched on during a single pass, the clip wraps instead of ending.
    source->play();
    at(3.5);
    // This pass began at 3.0. At 4.25 it has run 1.25 seconds, which wraps to 0.25.
    source->loop = true;
    at(4.25);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.25f, 1e-5f);
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndStopRewinds) {
    source->play();
    at(0.3);
    source->pause();
    EXPECT_FALSE(source->isPlaying());
    at(5.0);
    EXPECT_NEAR(source->time(), 0.3f, 1e-6f);
    source->unPause();
    EXPECT_TRUE(source->isPlaying());
    // The time from 0.3 to 5.0 does not count, so 0.6 seconds after resuming the position is 0.3 +
    // 0.6 = 0.9 and the end falls at 5.7.
    at(5.6);
    EXPECT_NEAR(source->time(), 0.9f, 1e-5f);
    at(5.7);
    EXPECT_FALSE(source->isPlaying());
    // unPause does nothing to a source that is not paused.
    source->unPause();
    EXPECT_FALSE(source->isPlaying());
    source->play();
    at(6.0);
    source->stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f);
    // A stopped source has no position to hold, so this pause and unPause pair must not start it.
    source->pause();
    source->unPause();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, GlobalPauseStopsTheClockForEverySource) {
    AudioSource& late = engine.createObject("Late").addComponent<AudioSource>();
    late.clip = clip;
    source->play();
    at(0.4);
    AudioSystem::setPaused(true);
    EXPECT_TRUE(AudioSystem::paused());
    late.play(); // started during the pause: waits at the start
    at(30);
    // Under the global pause a source still reports that it is playing, unlike one held by its own
    // pause().
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.4f, 1e-6f);
    EXPECT_EQ(late.time(), 0.0f);
    AudioSystem::setPaused(false);
    // Both clocks resume at 30, so half a second later the first source is at 0.4 + 0.5 and the
    // late one at 0.5.
    at(30.5);
    EXPECT_NEAR(source->time(), 0.9f, 1e-5f);
    EXPECT_NEAR(late.time(), 0.5f, 1e-5f);
    at(30.6);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(late.isPlaying());
    // A paused source stays paused through a global pause and resume.
    late.pause();
    // The global pause and a source's own pause are separate states; lifting the first must not
    // lift the second, so the position stays at 0.6.
    AudioSystem::setPaused(true);
    AudioSystem::setPaused(false);
    at(40);
    EXPECT_FALSE(late.isPlaying());
    EXPECT_NEAR(late.time(), 0.6f, 1e-5f);
}

TEST_F(AudioSourceTest, MutedSourceKeepsTime) {
    source->play();
    at(0.2);
    source->mute = true;
    engine.frame(0.0); // the late update applies the fields
    at(0.8);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.8f, 1e-5f);
    source->mute = false;
    // Started at 0 and muted for part of the pass, the clip still ends after one second.
    at(1.0);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, SilentClipAndNoClip) {
    source->clip = nullptr;
    source->play();
    EXPECT_FALSE(source->isPlaying());
    source->clip = AudioClip::fromSamples("empty", {}, 44100, 1);
    source->play();
    EXPECT_FALSE(source->isPlaying());
    // A looping clip of length zero has no end to reach and counts as playing. Its position must
    // stay 0, although wrapping by a zero length has no defined result.
    source->loop = true;
    source->play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f);
}

TEST_F(AudioSourceTest, RealTimeDrivesTheClockNotScaledTime) {
    // Removing the fake clock leaves the engine's frames to move the sound time.
    AudioSystem::setClock({});
    source->play();
    engine.time().setTimeScale(0); // slow motion or a paused game does not hold sounds back
    // Three frames of 0.25 add up to 0.75 although scaled time stands still; the fourth reaches
    // 1.0 and ends the clip.
    for (int i = 0; i < 3; ++i)
        engine.frame(0.25);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.75f, 1e-5f);
    engine.frame(0.25);
    EXPECT_FALSE(source->isPlaying());
    engine.time().setTimeScale(1);
}

TEST_F(AudioSourceTest, PlayOnAwakeAndDeactivationFromTheScene) {
    LoadResult r = loadSceneText(engine.assets(), R"({"objects": [
        {"name": "Bed", "components": [{"type": "AudioSource", "clip": "Sound/BG_crowd", "loop": true, "volume": 0.5}]},
        {"name": "Quiet", "components": [{"type": "AudioSource", "clip": "Sound/button", "playOnAwake": false}]}
    ]})",
                                 "audio.json");
    ASSERT_TRUE(r.ok()) << r.error();
    engine.adopt(r->roots);
    AudioSource* bed = engine.find("Bed")->getComponent<AudioSource>();
    AudioSource* quiet = engine.find("Quiet")->getComponent<AudioSource>();
    // The Bed entry does not mention playOnAwake, so starting on adoption is the default, and
    // Quiet has to switch it off.
    EXPECT_TRUE(bed->isPlaying());
    EXPECT_EQ(bed->volume, 0.5f);
    ASSERT_TRUE(bed->clip);
    EXPECT_EQ(bed->clip->name(), "Sound/BG_crowd");
    EXPECT_FALSE(quiet->isPlaying());
    // Far past the 9 seconds allowed for this clip above, so looping is what keeps it playing.
    at(100);
    EXPECT_TRUE(bed->isPlaying());
    engine.find("Bed")->setActive(false);
    EXPECT_FALSE(bed->isPlaying());
    // Activation starts the sound again from the beginning; the clock has not moved, so the
    // position reads 0.
    engine.find("Bed")->setActive(true);
    EXPECT_TRUE(bed->isPlaying());
    EXPECT_EQ(bed->time(), 0.0f);
}

// ---- SDL's dummy driver: a real mixer with no sound card ----

class AudioDeviceTest : public AudioSourceTest {
protected:
    void SetUp() override {
        AudioSourceTest::SetUp();
        // The base SetUp has already started the null device, so a test must call
        // AudioSystem::init(false) itself to open the dummy driver.
        driver_.emplace("SDL_AUDIODRIVER", "dummy");
    }
    void TearDown() override {
        // The device is shut down while the driver variable is still set; the variable is restored
        // afterwards.
        AudioSourceTest::TearDown();
        driver_.reset();
    }
    std::optional<ScopedEnv> driver_;
};

TEST_F(AudioDeviceTest, ChannelsFollowTheSourcesClocks) {
    ASSERT_TRUE(AudioSystem::init(false)) << (Log::captured().empty() ? "" : Log::captured().back());
    EXPECT_EQ(AudioSystem::deviceName(), "dummy");
    // More sources than the mixer's first channels: it grows.
    std::vector<AudioSource*> many;
    for (int i = 0; i < 40; ++i) {
        AudioSource& s = engine.createObject("S" + std::to_string(i)).addComponent<AudioSource>();
        s.clip = clip;
        s.play();
        many.push_back(&s);
    }
    EXPECT_EQ(AudioSystem::busyChannels(), 40);
    at(0.5);
    // stop() frees the channel at once, without waiting for a frame, so 40 drops to 39.
    many[0]->stop();
    EXPECT_EQ(AudioSystem::busyChannels(), 39);
    at(1.0); // every clip has ended by the sources' clocks; the late update gives the channels back
    engine.frame(0.0);
    EXPECT_EQ(AudioSystem::busyChannels(), 0);
    // Sources started during the global pause take a channel only when it ends.
    AudioSystem::setPaused(true);
    source->play();
    EXPECT_EQ(AudioSystem::busyChannels(), 0);
    AudioSystem::setPaused(false);
    EXPECT_EQ(AudioSystem::busyChannels(), 1);
    // Closing the device leaves the sources' clocks running.
    AudioSystem::shutdown();
    EXPECT_FALSE(AudioSystem::hasDevice());
    EXPECT_EQ(AudioSystem::busyChannels(), 0);
    // The source started at 1.0 on the clock, so it is halfway through its second even though the
    // device has gone.
    at(1.5);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioDeviceTest, UnknownDriverFallsBackToTheNullDevice) {
    // Overrides the fixture's "dummy" setting and goes out of scope before TearDown restores that
    // one.
    ScopedEnv bogus("SDL_AUDIODRIVER", "no-such-driver");
    Log::beginCapture();
    EXPECT_FALSE(AudioSystem::init(false));
    EXPECT_FALSE(AudioSystem::hasDevice());
    EXPECT_EQ(AudioSystem::deviceName(), "null");
    auto lines = Log::endCapture();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("no sound: ")) << lines[0];
    // The fallback still keeps time, so game code that waits for a sound works without a device.
    source->play();
    at(0.5);
    EXPECT_TRUE(source->isPlaying());
    // The result tells whether a device is open, so false is the expected answer for a headless
    // start and not an error.
    EXPECT_FALSE(AudioSystem::init(true)) << "headless never opens a device";
}

} // namespace
} // namespace topbin
