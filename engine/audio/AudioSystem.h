#pragma once
// The sound device and the global audio pause. With no device (headless, tests, a machine
// without sound) the null device keeps every source's clock exactly as a real one would, so
// that the game behaves the same with and without sound.

#include <functional>
#include <string>

namespace topbin {

class AudioClip;
class Time;
class AudioSource;

class AudioSystem {
public:
    /// Opens the device. Headless always uses the null device; otherwise SDL's driver
    /// (SDL_AUDIODRIVER picks it), falling back to the null device with one warning when it
    /// cannot be opened. Returns whether a real device is open. Calling it again closes the
    /// previous device first.
    static bool init(bool headless);
    /// Closes the device (sources keep their clocks; they carry on silently).
    static void shutdown();
    static bool hasDevice();
    /// "null", or the SDL audio driver in use ("pulseaudio", "alsa", "dummy").
    static std::string deviceName();

    /// The global pause (the settings screen's): every source holds where it is; sources
    /// started meanwhile begin when the pause ends.
    static void setPaused(bool paused);
    static bool paused();

    /// Audio time in seconds: real time that stands still during the global pause.
    static double now();
    /// Replaces the real-time clock, for tests; an empty function restores the engine's real
    /// time (see useEngineTime). Resets the pause bookkeeping.
    static void setClock(std::function<double()> clock);
    /// The running engine's clock, whose real time is the default audio clock (nullptr: none).
    static void useEngineTime(const Time* time);

    /// Hands the clip to the device now (decoded and converted to its format), so that its first
    /// play does not; nothing on the null device.
    static void preload(const AudioClip& clip);

    /// Sources that own a mixer channel now (0 on the null device).
    static int busyChannels();

private:
    friend class AudioClip;
    friend class AudioSource;
    static void addSource(AudioSource* source);
    static void removeSource(AudioSource* source);
    /// Starts `clip` on a free channel for `owner`; -1 on the null device or for an empty clip.
    static int startChannel(AudioSource* owner, const AudioClip& clip, bool loop, float volume);
    /// Halts the channel if `owner` still has it.
    static void haltChannel(int channel, const AudioSource* owner);
    /// Gives the channel up but lets what it is playing finish.
    static void releaseChannel(int channel, const AudioSource* owner);
    static bool ownsChannel(int channel, const AudioSource* owner);
    static void setChannelVolume(int channel, const AudioSource* owner, float volume);
    static void pauseChannel(int channel, const AudioSource* owner, bool pause);
    static void expireChannel(int channel, const AudioSource* owner, double seconds);
    static bool channelActive(int channel, const AudioSource* owner);
    static void forgetClip(const AudioClip* clip);
};

} // namespace topbin
