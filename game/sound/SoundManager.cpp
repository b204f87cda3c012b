/*
 * Keeps two tables from cue to source object, one for music and one for effects, and fills them as
 * cues are first played. A play call looks the cue up, makes a source if there is no live one,
 * starts it and then runs recheckAllSound, which brings the mute flags of both tables in line with
 * the two switches. The switches go through the same re-check, so a source made while sound is off
 * is muted too. A pause saves the switches, turns both off and puts them back on return.
 */
#include "game/sound/SoundManager.h"

#include "engine/Engine.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

namespace topbin {

// Indexed by the enum's value, so the order must match SOUND_NAME; a new cue needs an entry at the
// same place here and in soundPath. The pointer only selects the overload and is not read.
std::span<const std::string_view> enumNames(SOUND_NAME*) {
    static constexpr std::array<std::string_view, 15> kNames{"Shoot",
                                                             "GoalKeeper_Catch",
                                                             "Whistle",
                                                             "Crowd_Goal",
                                                             "Crowd_Out",
                                                             "Button",
                                                             "Ball_Hit_Bar",
                                                             "Ball_Hit_Net",
                                                             "Ball_Hit_Player_Wall",
                                                             "Ball_Hit_Goal",
                                                             "Ball_Hit_Goal_Extra",
                                                             "BG_Crowd",
                                                             "BG_Menu",
                                                             "BG_Menu1",
                                                             "None"};
    return kNames;
}

std::string_view soundPath(SOUND_NAME cue) {
    static constexpr std::array<std::string_view, 15> kPaths{"Sound/shoot",
                                                             "Sound/goalkeeper_catch",
                                                             "Sound/whistle",
                                                             "Sound/crowd_goal",
                                                             "Sound/crowd_out",
                                                             "Sound/button",
                                                             "Sound/ball_hit_bar",
                                                             "Sound/ball_hit_net",
                                                             "Sound/ball_hit_player_wall",
                                                             "Sound/ball_hit_goal_signal",
                                                             "Sound/ball_hit_goal_extra_signal",
                                                             "Sound/BG_crowd",
                                                             "Sound/BG_Football_Menu",
                                                             "Sound/BG_Football_Fast",
                                                             ""};
    // A negative value wraps to a huge index, so one comparison guards both ends. Out-of-range
    // cues get an empty path, as None does.
    size_t i = size_t(int(cue));
    return i < kPaths.size() ? kPaths[i] : std::string_view{};
}

void SoundManager::awake() {
    share = std::static_pointer_cast<SoundManager>(shared());
    soundBG.clear();
    soundSFX.clear();
    // With None as the current theme, the first real track is not mistaken for one already
    // playing.
    currentThemeSound = SOUND_NAME::None;
    _backUpStateSFX = _backUpStateBG = true;
}

void SoundManager::start() {
    // Every cue is ready with the scene: the first shot or whistle costs no decoding mid-play.
    for (int i = 0; i < int(SOUND_NAME::None); ++i)
        if (AudioClipRef clip = getSound(SOUND_NAME(i))) AudioSystem::preload(*clip);
    // The backups copy the switches as they stand at start, so a recoverSoundState with no
    // turn-off before it brings those values back, not the defaults from awake.
    _backUpStateSFX = isSFXOn;
    _backUpStateBG = isBGMusicOn;
}

AudioClipRef SoundManager::getSound(SOUND_NAME type) const {
    std::string_view path = soundPath(type);
    if (path.empty()) return nullptr;
    return AudioClip::load(engine().assets(), path);
}

// Makes a child object named after the cue and records it, replacing any entry the cue had in that
// table. For None the source is made with a null clip.
SceneObject* SoundManager::makeSource(SOUND_NAME type, Table& table) {
    size_t i = size_t(int(type));
    auto names = enumNames(static_cast<SOUND_NAME*>(nullptr));
    SceneObject& obj = engine().createObject(std::string(i < names.size() ? names[i] : "None"), &transform());
    AudioSource& src = obj.addComponent<AudioSource>();
    src.clip = getSound(type);
    src.spatialBlend = 0;
    table[type] = obj.ref();
    return &obj;
}

SceneObject* SoundManager::playSoundSFX(SOUND_NAME type) {
    SceneObject* obj = nullptr;
    // An entry can outlive its object. A dead one is erased and the cue gets a new source below,
    // while a live one is reused, so a cue has one effect source at a time.
    if (auto it = soundSFX.find(type); it != soundSFX.end()) {
        if (it->second)
            obj = it->second.get();
        else
            soundSFX.erase(it);
    }
    if (!obj) obj = makeSource(type, soundSFX);
    if (auto* src = obj->getComponent<AudioSource>()) src->play();
    // A source made just now has not been given the mute state yet; without this it would sound
    // with effects switched off.
    recheckAllSound();
    return obj;
}

SceneObject* SoundManager::playSoundBackGround(SOUND_NAME type) {
    // Asking for the current track again neither restarts it nor returns its object, so callers
    // must expect null.
    if (type == currentThemeSound) return nullptr;
    SceneObject* obj = nullptr;
    if (auto it = soundBG.find(type); it != soundBG.end()) {
        if (it->second) {
            obj = it->second.get();
            if (auto* src = obj->getComponent<AudioSource>()) {
                src->play();
                src->volume = 1;
            }
        } else {
            soundBG.erase(it);
        }
    }
    if (!obj) {
        obj = makeSource(type, soundBG);
        if (auto* src = obj->getComponent<AudioSource>()) {
            // Looping is set only when the source is made; the reuse path above relies on it still
            // being set.
            src->loop = true;
            src->volume = 1;
            src->play();
        }
    }
    // currentThemeSound still names the old track here. The check at the top made sure it differs
    // from type, so this cannot stop the track just started.
    if (currentThemeSound != SOUND_NAME::None) {
        if (auto it = soundBG.find(currentThemeSound); it != soundBG.end()) {
            if (it->second) {
                if (auto* src = it->second->getComponent<AudioSource>()) src->stop();
            } else {
                soundBG.erase(it);
            }
        }
    }
    currentThemeSound = type;
    recheckAllSound();
    return obj;
}

void SoundManager::IsSFXOn(bool v) {
    isSFXOn = v;
    recheckAllSound();
}

void SoundManager::IsBGMusicOn(bool v) {
    isBGMusicOn = v;
    recheckAllSound();
}

// Each call overwrites the backups, so it belongs in a pair with recoverSoundState. Both setters
// re-check: with everything on, listeners hear (true, false) and then (false, false).
void SoundManager::turnOffSoundTemporary() {
    _backUpStateSFX = isSFXOn;
    _backUpStateBG = isBGMusicOn;
    IsSFXOn(false);
    IsBGMusicOn(false);
}

void SoundManager::recoverSoundState() {
    IsSFXOn(_backUpStateSFX);
    IsBGMusicOn(_backUpStateBG);
}

// Changes the mute flag alone; volume, looping and playback calls are left out of it. Dead entries
// are passed over, not erased.
void SoundManager::setMute(Table& table, bool mute) {
    for (auto& [cue, obj] : table)
        if (obj)
            if (auto* src = obj->getComponent<AudioSource>()) src->mute = mute;
}

void SoundManager::recheckAllSound() {
    // Raised before the tables are updated, so listeners run while this manager's sources still
    // have their former mute flags.
    EventRecheckAllSound(isBGMusicOn, isSFXOn);
    if (isBGMusicOn)
        unMuteAllCurrentBGMusic();
    else
        muteAllBGMusic();
    if (isSFXOn)
        unMuteAllCurrentSFX();
    else
        muteAllSFXMusic();
}

void SoundManager::muteAllBGMusic() { setMute(soundBG, true); }
void SoundManager::unMuteAllCurrentBGMusic() { setMute(soundBG, false); }
void SoundManager::muteAllSFXMusic() { setMute(soundSFX, true); }
void SoundManager::unMuteAllCurrentSFX() { setMute(soundSFX, false); }

// Only the tables are emptied. The next playSoundSFX of a cue finds no entry and makes a new
// source.
void SoundManager::clearAll() {
    soundBG.clear();
    soundSFX.clear();
}

void SoundManager::onClick_Button() {
    // Goes through share, not this object, so the click plays on the manager that woke last.
    if (share) share->playSoundSFX(SOUND_NAME::Button);
}

void SoundManager::onApplicationPause(bool paused) {
    Log::info(std::string("Pause : ") + (paused ? "True" : "False"));
    // Effects that were off before the pause stay off after it, because the saved switches are
    // restored instead of being set to on.
    if (paused)
        turnOffSoundTemporary();
    else
        recoverSoundState();
}

void SoundManager::describe(Fields& f) {
    f.field("isSFXOn", &SoundManager::isSFXOn);
    f.field("isBGMusicOn", &SoundManager::isBGMusicOn);
    f.method("onClick_Button", &SoundManager::onClick_Button);
    // The cast picks the setter, as the getter has the same name.
    f.method("IsSFXOn", static_cast<void (SoundManager::*)(bool)>(&SoundManager::IsSFXOn));
    f.method("IsBGMusicOn", static_cast<void (SoundManager::*)(bool)>(&SoundManager::IsBGMusicOn));
}

} // namespace topbin
