#pragma once
// Plays the game's sounds by cue. The audio device arrives with the window; until then the
// manager only keeps the cue table, and scenes without audio simply have no manager.

#include "engine/core/Component.h"

#include <array>
#include <memory>
#include <span>
#include <string_view>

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

inline std::span<const std::string_view> enumNames(SOUND_NAME*) {
    static constexpr std::array<std::string_view, 15> kNames{
        "Shoot",         "GoalKeeper_Catch", "Whistle",  "Crowd_Goal", "Crowd_Out",
        "Button",        "Ball_Hit_Bar",     "Ball_Hit_Net", "Ball_Hit_Player_Wall", "Ball_Hit_Goal",
        "Ball_Hit_Goal_Extra", "BG_Crowd",   "BG_Menu",  "BG_Menu1",   "None"};
    return kNames;
}

/// Resource path of a cue's clip; empty for None.
std::string_view soundPath(SOUND_NAME cue);

class SoundManager : public Component {
public:
    static inline std::shared_ptr<SoundManager> share;

    void awake() override;
    /// Plays a one-shot effect.
    void playSoundSFX(SOUND_NAME type);
    /// The last effect asked for (what the scene tests listen to while there is no audio device).
    SOUND_NAME lastEffect() const { return lastEffect_; }

    static void describe(Fields& f);

private:
    SOUND_NAME lastEffect_ = SOUND_NAME::None;
};

} // namespace topbin
