#pragma once
// Plays the game's sounds by cue: one looping background track at a time and one-shot effects.
// Each cue's source object is made on first use and reused; two switches mute music and effects.

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/SceneObject.h"

#include <array>
#include <memory>
#include <span>
#include <string_view>
#include <unordered_map>

namespace topbin {

enum class SOUND_NAME : int {
    Shoot = 0,
    GoalKeeper_Catch,
    Whistle,
    Crowd_Goal,
    Crowd_Out,
    Button,
    Ball_Hit_Bar,
    Ball_Hit_Net,
    Ball_Hit_Player_Wall,
    Ball_Hit_Goal,
    Ball_Hit_Goal_Extra,
    BG_Crowd,
    BG_Menu,
    BG_Menu1,
    None
};

std::span<const std::string_view> enumNames(SOUND_NAME*);

/// Resource path of a cue's clip; empty for None.
std::string_view soundPath(SOUND_NAME cue);

class SoundManager : public Component {
public:
    static inline std::shared_ptr<SoundManager> share;
    /// (music on, effects on), raised at every re-check of the mute state.
    static inline Event<bool, bool> EventRecheckAllSound{"SoundManager.EventRecheckAllSound"};

    void awake() override;
    void start() override;
    void onApplicationPause(bool paused) override;

    /// Plays an effect from the start; returns the object carrying its source.
    SceneObject* playSoundSFX(SOUND_NAME type);
    /// Switches the background track; nothing when it is already the current one.
    SceneObject* playSoundBackGround(SOUND_NAME type);
    /// The cue's clip; nothing for None.
    AudioClipRef getSound(SOUND_NAME type) const;

    bool IsSFXOn() const { return isSFXOn; }
    void IsSFXOn(bool v);
    bool IsBGMusicOn() const { return isBGMusicOn; }
    void IsBGMusicOn(bool v);

    void turnOffSoundTemporary();
    void recoverSoundState();
    void recheckAllSound();
    void muteAllBGMusic();
    void unMuteAllCurrentBGMusic();
    void muteAllSFXMusic();
    void unMuteAllCurrentSFX();
    void clearAll();
    void onClick_Button();

    SOUND_NAME currentTheme() const { return currentThemeSound; }

    static void describe(Fields& f);

private:
    using Table = std::unordered_map<SOUND_NAME, Ref<SceneObject>>;
    SceneObject* makeSource(SOUND_NAME type, Table& table);
    static void setMute(Table& table, bool mute);

    Table soundBG, soundSFX;
    SOUND_NAME currentThemeSound = SOUND_NAME::None;
    bool isSFXOn = true, isBGMusicOn = true;
    bool _backUpStateSFX = true, _backUpStateBG = true;
};

} // namespace topbin
