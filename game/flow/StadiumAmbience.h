#pragma once
// A stadium's weather and time of day: the sun, the ambient light and haze, the sky colour behind
// everything and the tint of the pitch's grass. It takes over the scene's sun, main camera and
// pitch material while its stadium shows, and gives back what it found when the stadium is
// hidden again (unless something else has changed them since), so a stadium shown on a stand
// leaves the scene around it as it was.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/RenderWorld.h"

#include <memory>
#include <string>

namespace topbin {

class Camera;
class Light;
class Material;

class StadiumAmbience : public Component {
public:
    static void describe(Fields& f);

    std::string stadiumName;      ///< the one name of it: the menu's card and the shop's plate show this
    Vec3 sunRotation{50, -30, 0}; ///< Euler degrees of the sun; it shines along its forward axis
    Color sunColor{1, 0.97f, 0.9f, 1};
    float sunIntensity = 1;
    Color skyAmbient{0.44f, 0.49f, 0.58f, 1};
    Color groundAmbient{0.30f, 0.33f, 0.27f, 1};
    Color fogColor{0.74f, 0.84f, 0.93f, 1};
    Vec2 fogRange{90, 420};                       ///< metres from the eye: haze starts, haze is whole
    Color backgroundColor{0.62f, 0.8f, 0.96f, 1}; ///< the main camera's, behind the sky
    std::string pitchMaterial = "Pitch";          ///< the scene's grass material, tinted by pitchColor
    Color pitchColor{1, 1, 1, 1};

    void onEnable() override;
    void start() override;
    void onDisable() override;

    /// What the scene shows while this stadium does.
    struct Look {
        Quat sun{1, 0, 0, 0};
        Color sunColor{1, 1, 1, 1};
        float sunIntensity = 1;
        Color background{0, 0, 0, 1};
        Atmosphere air;
        Color pitch{1, 1, 1, 1};
    };
    Look look() const;

private:
    void take();
    Look current() const;
    void put(const Look& l);

    Ref<Light> sun_;
    Ref<Camera> camera_;
    std::shared_ptr<Material> pitch_;
    Look before_, applied_;
    bool showing_ = false;
};

} // namespace topbin
