#pragma once
// The graphics quality levels the player picks from (Screen::qualityLevel), and what each one
// asks of the renderer. Every step up is something a player sees: sharper edges, shadows that
// follow the sun, a picture drawn at the screen's own resolution.

#include <string_view>

namespace topbin {

enum class ShadowMode {
    None,  ///< no ground shadows
    Blobs, ///< a soft round shadow under each figure and the ball
    Sun,   ///< each figure and the ball cast their own shape on the ground, away from the sun
};

struct QualitySettings {
    std::string_view name;
    int samples;            ///< multisampling per pixel (1: off)
    bool samplesInSoftware; ///< also on a software rasterizer, where samples cost the CPU dearly
    ShadowMode shadows;
    float resolutionScale; ///< the 3D picture is drawn at this fraction of the screen and scaled up
};

inline constexpr int kQualityLevels = 3;
inline constexpr int kDefaultQuality = 1;

/// The settings of a level: 0 Low, 1 Medium, 2 High; out-of-range levels take the nearest.
inline const QualitySettings& qualitySettings(int level) {
    static constexpr QualitySettings kLevels[kQualityLevels] = {
        {"Low", 1, false, ShadowMode::None, 0.75f},
        {"Medium", 4, false, ShadowMode::Blobs, 1.0f},
        {"High", 4, true, ShadowMode::Sun, 1.0f},
    };
    return kLevels[level < 0 ? 0 : level >= kQualityLevels ? kQualityLevels - 1 : level];
}

} // namespace topbin
