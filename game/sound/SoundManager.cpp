#include "game/sound/SoundManager.h"

namespace topbin {

std::string_view soundPath(SOUND_NAME cue) {
    static constexpr std::array<std::string_view, 15> kPaths{
        "Sound/shoot",         "Sound/goalkeeper_catch",      "Sound/whistle",
        "Sound/crowd_goal",    "Sound/crowd_out",             "Sound/button",
        "Sound/ball_hit_bar",  "Sound/ball_hit_net",          "Sound/ball_hit_player_wall",
        "Sound/ball_hit_goal_signal", "Sound/ball_hit_goal_extra_signal", "Sound/BG_crowd",
        "Sound/BG_Football_Menu", "Sound/BG_Football_Fast",   ""};
    size_t i = size_t(int(cue));
    return i < kPaths.size() ? kPaths[i] : std::string_view{};
}

void SoundManager::awake() { share = std::static_pointer_cast<SoundManager>(shared()); }

void SoundManager::playSoundSFX(SOUND_NAME type) { lastEffect_ = type; }

void SoundManager::describe(Fields&) {}

} // namespace topbin
