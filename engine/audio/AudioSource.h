#pragma once
// A component that plays one clip. Its clock is its own (audio time, see AudioSystem::now),
// so isPlaying() and time() are the same with the null device as with a real one.

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace topbin {

class AudioSource : public Component {
public:
    static void describe(Fields& f);

    AudioSource();
    ~AudioSource() override;

    AudioClipRef clip;
    bool loop = false;
    float volume = 1; ///< 0..1
    /// 0 is two-dimensional, as every source in the game is; there is no listener position,
    /// so a source with a higher blend still plays flat.
    float spatialBlend = 0;
    bool mute = false;       ///< keeps playing, silently
    bool playOnAwake = true; ///< plays the clip whenever the source is enabled

    /// Plays the clip from its start (also when paused or already playing).
    void play();
    /// Holds the clip where it is; unPause() goes on from there.
    void pause();
    void unPause();
    void stop();
    /// True from play() until a clip without loop reaches its end; false while paused or stopped.
    bool isPlaying() const;
    /// Seconds into the clip: 0 when stopped, the held position when paused.
    float time() const;

    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;
    void onDestroy() override;

private:
    friend class AudioSystem;
    enum class State { Stopped, Playing, Paused };
    /// Seconds since the start of playback, loops included.
    double elapsed() const;
    double length() const { return playing_ ? playing_->lengthAsDouble() : 0.0; }
    /// Brings the clock up to date with `loop` and the clip's end. Const because the readers
    /// call it: what it changes is only the bookkeeping of time already passed.
    void settle() const;
    /// settle(), then keeps the device's channel in step with the fields.
    void sync();
    void startOnDevice();
    void dropChannel(bool halt);
    float effectiveVolume() const;

    mutable State state_ = State::Stopped;
    mutable double startedAt_ = 0;       ///< audio time at which playback (position 0) began
    double heldAt_ = 0;                  ///< seconds since the start, while paused
    mutable bool playedLooping_ = false; ///< the clock wraps (follows `loop`)
    AudioClipRef playing_;               ///< the clip play() started, kept while it plays
    int channel_ = -1;
    bool channelLoops_ = false;
    bool pendingStart_ = false; ///< play() came during the global pause
    float channelVolume_ = -1;
};

} // namespace topbin
