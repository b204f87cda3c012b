/*
 * Runs the SDL_mixer device, the audio clock, a cache of clips converted for the mixer, and a
 * table of which source owns which channel. A source registers itself on construction, gets a
 * channel from startChannel(), and names both channel and owner in later calls, which do nothing
 * when the table disagrees. Ending the global pause resumes the channels and then calls sync() on
 * the sources, so that those waiting can start. Without a device the clock still runs and the
 * channel calls have no effect.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Wav.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>
#include <vector>

namespace topbin {
namespace {

constexpr int kFirstChannels = 32;

// owners has one entry per allocated mixer channel. A null entry means no source holds the
// channel, though a released sound may still be finishing on it. chunks is keyed by clip address,
// and a null chunk records a failed conversion.
struct State {
    bool device = false;
    std::string driver;
    bool paused = false;
    double pausedTotal = 0; ///< real seconds spent in the global pause
    double pauseStart = 0;
    std::function<double()> clock;
    const Time* engineTime = nullptr;
    std::vector<AudioSource*> sources;
    std::vector<const AudioSource*> owners; ///< per mixer channel
    std::unordered_map<const AudioClip*, Mix_Chunk*> chunks;
};

// Never destroyed: clips and sources may be released during static destruction.
State& st() {
    static State* s = new State;
    return *s;
}

// A clock given to setClock() wins over the engine's time; with neither, time stays at 0.
double rawClock() {
    const State& s = st();
    return s.clock ? s.clock() : s.engineTime ? s.engineTime->realTimeAsDouble() : 0.0;
}

// The mixer converts to the device's format itself when it reads a WAV, so the clip's
// samples go to it as one, built in memory.
Mix_Chunk* makeChunk(const AudioClip& clip) {
    const auto& s = clip.samples();
    std::vector<uint8_t> wav = wavHeader16(uint32_t(clip.channels()), uint32_t(clip.frequency()), s.size());
    for (int16_t v : s)
        wavPut16(wav, uint16_t(v));
    // SDL reads straight from wav without copying it, so wav has to outlive the load. The 1 passed
    // below makes the mixer close rw, and the chunk it returns has its own buffer.
    SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), int(wav.size()));
    return rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
}

Mix_Chunk* chunkFor(const AudioClip& clip) {
    auto& chunks = st().chunks;
    if (auto it = chunks.find(&clip); it != chunks.end()) return it->second;
    Mix_Chunk* chunk = makeChunk(clip);
    if (!chunk)
        Log::warning("cannot hand sound '" + clip.name() + "' to the audio device (" + Mix_GetError() + ")");
    chunks.emplace(&clip, chunk); // a failure is remembered too: one warning
    return chunk;
}

// The guard behind the channel calls: a stale index, a closed device or a channel that has passed
// to another source gives false.
bool owns(int channel, const AudioSource* owner) {
    const State& s = st();
    return s.device && channel >= 0 && size_t(channel) < s.owners.size() &&
           s.owners[size_t(channel)] == owner;
}

} // namespace

bool AudioSystem::init(bool headless) {
    shutdown();
    if (headless) return false;
    State& s = st();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::warning(std::string("no sound: cannot start audio (") + SDL_GetError() + "), playing silently");
        return false;
    }
    // 44.1 kHz, 16-bit stereo; a buffer of 1024 sample frames is about 23 ms of sound.
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        Log::warning(std::string("no sound: cannot open the audio device (") + Mix_GetError() +
                     "), playing silently");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kFirstChannels);
    s.owners.assign(kFirstChannels, nullptr);
    s.device = true;
    const char* driver = SDL_GetCurrentAudioDriver();
    s.driver = driver ? driver : "unknown";
    if (s.paused) Mix_Pause(-1);
    // A static initialiser runs once, so repeated init() calls register a single exit handler.
    // shutdown() returns at once if the device is already closed.
    static bool closeAtExit = [] { return std::atexit([] { AudioSystem::shutdown(); }) == 0; }();
    (void)closeAtExit;
    return true;
}

void AudioSystem::shutdown() {
    State& s = st();
    if (!s.device) return;
    // Old indices must not survive, since a device opened later numbers its channels from 0 again.
    // state_ is left alone, which keeps the sources' clocks running.
    for (AudioSource* src : s.sources) {
        src->channel_ = -1;
        src->pendingStart_ = false;
    }
    // Playback stops before the chunks it reads from are freed.
    Mix_HaltChannel(-1);
    for (auto& [clip, chunk] : s.chunks)
        if (chunk) Mix_FreeChunk(chunk);
    s.chunks.clear();
    s.owners.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.device = false;
    s.driver.clear();
}

bool AudioSystem::hasDevice() { return st().device; }

std::string AudioSystem::deviceName() { return st().device ? st().driver : "null"; }

void AudioSystem::setPaused(bool paused) {
    State& s = st();
    if (paused == s.paused) return;
    if (paused) {
        s.pauseStart = rawClock();
        s.paused = true;
        if (s.device) Mix_Pause(-1);
        return;
    }
    // Paused at raw time 10 and resumed at 14, this adds 4, so now() goes on from 14 - 4 = 10
    // without a jump.
    s.pausedTotal += rawClock() - s.pauseStart;
    // Has to be cleared before the sync() calls below, which start pending sources only when
    // paused() is false.
    s.paused = false;
    if (s.device)
        for (size_t ch = 0; ch < s.owners.size(); ++ch) {
            const AudioSource* o = s.owners[ch];
            // A source paused by its own pause() stays silent. Channels without an owner resume
            // too, so released sounds can finish.
            if (!o || o->state_ != AudioSource::State::Paused) Mix_Resume(int(ch));
        }
    // Sources played during the pause start now.
    std::vector<AudioSource*> sources = s.sources;
    // Walks a copy, so the loop does not depend on the source list staying unchanged during
    // sync().
    for (AudioSource* src : sources)
        src->sync();
}

bool AudioSystem::paused() { return st().paused; }

double AudioSystem::now() {
    const State& s = st();
    return (s.paused ? s.pauseStart : rawClock()) - s.pausedTotal;
}

void AudioSystem::setClock(std::function<double()> clock) {
    State& s = st();
    s.clock = std::move(clock);
    s.pausedTotal = 0;
    // If the global pause is on, now() stands still at the new clock's current reading.
    s.pauseStart = rawClock();
}

void AudioSystem::useEngineTime(const Time* time) { st().engineTime = time; }

int AudioSystem::busyChannels() {
    const State& s = st();
    return int(
        std::count_if(s.owners.begin(), s.owners.end(), [](const AudioSource* o) { return o != nullptr; }));
}

void AudioSystem::addSource(AudioSource* source) { st().sources.push_back(source); }

void AudioSystem::removeSource(AudioSource* source) {
    auto& v = st().sources;
    v.erase(std::remove(v.begin(), v.end(), source), v.end());
    // setPaused() reads state_ through these pointers, so none may outlive its source.
    for (auto& o : st().owners)
        if (o == source) o = nullptr;
}

void AudioSystem::preload(const AudioClip& clip) {
    if (st().device && clip.frames() > 0) chunkFor(clip);
}

int AudioSystem::startChannel(AudioSource* owner, const AudioClip& clip, bool loop, float volume) {
    State& s = st();
    if (!s.device || clip.frames() == 0) return -1;
    Mix_Chunk* chunk = chunkFor(clip);
    if (!chunk) return -1;
    int channel = -1;
    // A channel must be both unowned and silent, because releaseChannel() gives up ownership while
    // the sound is still playing.
    for (size_t ch = 0; ch < s.owners.size() && channel < 0; ++ch)
        if (!s.owners[ch] && !Mix_Playing(int(ch))) channel = int(ch);
    if (channel < 0) {
        // Every channel busy: double them. New channels come free.
        size_t n = s.owners.size();
        // The table grows in step with the mixer: with 32 channels taken there are now 64, and the
        // sound gets channel 32, the first new one.
        Mix_AllocateChannels(int(n * 2));
        s.owners.resize(n * 2, nullptr);
        channel = int(n);
    }
    // Set before playback so that the first samples already have the right level; 0.5 becomes 64
    // of 128.
    Mix_Volume(channel, int(std::lround(volume * MIX_MAX_VOLUME)));
    // A loop count of -1 repeats without end, 0 plays once. The owner is recorded only after
    // success, so a failed start holds no channel.
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        Log::warning("cannot play sound '" + clip.name() + "' (" + Mix_GetError() + ")");
        return -1;
    }
    s.owners[size_t(channel)] = owner;
    return channel;
}

void AudioSystem::haltChannel(int channel, const AudioSource* owner) {
    if (!owns(channel, owner)) return;
    Mix_HaltChannel(channel);
    st().owners[size_t(channel)] = nullptr;
}

void AudioSystem::releaseChannel(int channel, const AudioSource* owner) {
    if (owns(channel, owner)) st().owners[size_t(channel)] = nullptr;
}

bool AudioSystem::ownsChannel(int channel, const AudioSource* owner) { return owns(channel, owner); }

void AudioSystem::setChannelVolume(int channel, const AudioSource* owner, float volume) {
    if (owns(channel, owner)) Mix_Volume(channel, int(std::lround(volume * MIX_MAX_VOLUME)));
}

// During the global pause a resume is held back; setPaused(false) does it later, as the owner's
// state_ is then Playing.
void AudioSystem::pauseChannel(int channel, const AudioSource* owner, bool pause) {
    if (!owns(channel, owner)) return;
    if (pause)
        Mix_Pause(channel);
    else if (!st().paused)
        Mix_Resume(channel);
}

void AudioSystem::expireChannel(int channel, const AudioSource* owner, double seconds) {
    // At least 1 ms, because 0.0004 s would truncate to 0, which the mixer takes as no expiry.
    if (owns(channel, owner)) Mix_ExpireChannel(channel, std::max(1, int(seconds * 1000)));
}

// Mix_Playing also counts a paused channel as playing.
bool AudioSystem::channelActive(int channel, const AudioSource* owner) {
    return owns(channel, owner) && Mix_Playing(channel) != 0;
}

// Without this, a new clip allocated at the same address would be given the old clip's chunk.
// Remembered failures are erased as well.
void AudioSystem::forgetClip(const AudioClip* clip) {
    auto& chunks = st().chunks;
    auto it = chunks.find(clip);
    if (it == chunks.end()) return;
    if (it->second) Mix_FreeChunk(it->second); // halts the channels that play it
    chunks.erase(it);
}

} // namespace topbin
