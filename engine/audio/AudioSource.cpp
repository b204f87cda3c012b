/*
 * Playback position here is arithmetic on audio time, and a mixer channel is made to follow it.
 * play(), pause() and unPause() set state_ together with startedAt_ or heldAt_, and settle() works
 * out later whether the clip has ended or its looping has changed. sync() runs settle() and then
 * brings the channel's volume, looping and ownership into line with the result. channel_ is just
 * an index, so each call on it also passes this for AudioSystem to check.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

namespace topbin {

void AudioSource::describe(Fields& f) {
    f.field("clip", &AudioSource::clip);
    f.field("loop", &AudioSource::loop);
    f.field("volume", &AudioSource::volume);
    f.field("spatialBlend", &AudioSource::spatialBlend);
    f.field("mute", &AudioSource::mute);
    f.field("playOnAwake", &AudioSource::playOnAwake);
    f.method("play", &AudioSource::play);
    f.method("pause", &AudioSource::pause);
    f.method("unPause", &AudioSource::unPause);
    f.method("stop", &AudioSource::stop);
}

AudioSource::AudioSource() { AudioSystem::addSource(this); }

AudioSource::~AudioSource() {
    // Must come before removeSource(), which clears the ownership that haltChannel() checks; in
    // the other order the sound would play on.
    dropChannel(true);
    AudioSystem::removeSource(this);
}

// Not wrapped for loops: 5 s into a looping 2 s clip gives 5. The floor at 0 covers a clock that
// was replaced by one showing an earlier time.
double AudioSource::elapsed() const {
    if (state_ == State::Paused) return heldAt_;
    if (state_ == State::Stopped) return 0;
    return std::max(0.0, AudioSystem::now() - startedAt_);
}

void AudioSource::settle() const {
    if (state_ != State::Playing) return;
    const double len = length();
    if (playedLooping_ && !loop) {
        // Loop switched off: the pass under way plays to its end.
        double e = elapsed();
        // Moves the start to that of the current pass: with a 2 s clip and e = 5, startedAt_
        // becomes now - 1, leaving 1 s to play. A zero length is skipped because fmod by 0 gives
        // NaN.
        if (len > 0) startedAt_ = AudioSystem::now() - std::fmod(e, len);
        playedLooping_ = false;
    } else if (!playedLooping_ && loop) {
        // Loop switched on before anyone saw the clip end: it wraps.
        playedLooping_ = true;
    }
    // Checked after the loop changes, so a clip just switched to looping is not stopped here.
    if (!playedLooping_ && elapsed() >= len) state_ = State::Stopped;
}

bool AudioSource::isPlaying() const {
    settle();
    return state_ == State::Playing;
}

float AudioSource::time() const {
    settle();
    if (state_ == State::Stopped) return 0;
    double e = elapsed(), len = length();
    if (len <= 0) return 0;
    return float(playedLooping_ ? std::fmod(e, len) : std::min(e, len));
}

float AudioSource::effectiveVolume() const { return mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f); }

void AudioSource::play() {
    dropChannel(true);
    pendingStart_ = false;
    playing_ = clip;
    if (!playing_) {
        state_ = State::Stopped;
        return;
    }
    state_ = State::Playing;
    startedAt_ = AudioSystem::now();
    playedLooping_ = loop;
    if (!AudioSystem::hasDevice()) return;
    if (AudioSystem::paused())
        pendingStart_ = true; // the clock stands still, so it starts at 0 later
    else
        startOnDevice();
}

void AudioSource::pause() {
    settle();
    if (state_ != State::Playing) return;
    // Read while state_ is still Playing; once it is Paused, elapsed() returns the old heldAt_.
    heldAt_ = elapsed();
    state_ = State::Paused;
    if (channel_ >= 0) AudioSystem::pauseChannel(channel_, this, true);
}

void AudioSource::unPause() {
    if (state_ != State::Paused) return;
    // Shifts the start by the time spent paused: held at 1.5 and resumed at audio time 10, it
    // becomes 8.5, so elapsed() goes on from 1.5.
    startedAt_ = AudioSystem::now() - heldAt_;
    state_ = State::Playing;
    if (channel_ >= 0) AudioSystem::pauseChannel(channel_, this, false);
}

void AudioSource::stop() {
    state_ = State::Stopped;
    pendingStart_ = false;
    dropChannel(true);
    playing_.reset();
}

void AudioSource::startOnDevice() {
    channelVolume_ = effectiveVolume();
    // On -1 the source stays silent while its clock runs, and sync() does not retry.
    channel_ = AudioSystem::startChannel(this, *playing_, playedLooping_, channelVolume_);
    channelLoops_ = playedLooping_;
}

void AudioSource::dropChannel(bool halt) {
    if (channel_ < 0) return;
    if (halt)
        AudioSystem::haltChannel(channel_, this);
    else
        AudioSystem::releaseChannel(channel_, this);
    channel_ = -1;
}

void AudioSource::sync() {
    settle();
    if (state_ == State::Stopped) {
        // A clip that ran out: its last milliseconds may still be in the mixer; let them play,
        // unless the mixer would loop it.
        dropChannel(channelLoops_);
        pendingStart_ = false;
        playing_.reset();
        return;
    }
    if (!AudioSystem::hasDevice()) return;
    // A source paused before the global pause ended keeps its pending start until unPause() makes
    // it Playing again.
    if (pendingStart_ && state_ == State::Playing && !AudioSystem::paused()) {
        pendingStart_ = false;
        startOnDevice();
    }
    if (channel_ < 0) return;
    if (!AudioSystem::ownsChannel(channel_, this)) {
        channel_ = -1;
        return;
    }
    if (float v = effectiveVolume(); v != channelVolume_) {
        AudioSystem::setChannelVolume(channel_, this, v);
        channelVolume_ = v;
    }
    // The mixer repeats a looping channel without end, so it is given a deadline. settle() has
    // already moved the clock to the last pass: 1.5 s into a 2 s clip leaves 500 ms.
    if (channelLoops_ && !playedLooping_) {
        AudioSystem::expireChannel(channel_, this, length() - elapsed());
        channelLoops_ = false;
    } else if (!channelLoops_ && playedLooping_ && state_ == State::Playing &&
               !AudioSystem::channelActive(channel_, this)) {
        // Loop switched on: the single pass has ended in the mixer, start it again looping.
        dropChannel(false);
        startOnDevice();
    }
}

void AudioSource::onEnable() {
    if (clip) AudioSystem::preload(*clip);
    if (playOnAwake && clip) play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::lateUpdate() { sync(); }

void AudioSource::onDestroy() { stop(); }

} // namespace topbin
