#pragma once
// The word on every shot: a short banner across the upper screen when a shot ends, "GOAL!" with
// the area's name when it went into a high-score area, "SAVED!" when the keeper touched it on
// the way, "MISSED" otherwise. It sits clear of the ball and takes no presses, so the next swipe
// starts wherever the player likes.

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Panel.h"
#include "engine/ui/TextLabel.h"
#include "game/common/Area.h"

#include <string_view>

namespace topbin {

class ResultBanner : public Component {
public:
    Ref<SceneObject> _box; ///< shown while the banner is up
    Ref<Panel> _background;
    Ref<TextLabel> _title, _detail;
    float showSeconds = 1.6f; ///< real time

    Color goalColor{0.12f, 0.62f, 0.30f, 0.92f};
    Color saveColor{0.93f, 0.50f, 0.08f, 0.92f};
    Color missColor{0.42f, 0.12f, 0.16f, 0.92f};

    /// The name a high-score area is called by on the banner; empty for the others.
    static std::string_view areaName(Area area);

    void start() override;
    void update() override;
    void onDestroy() override;
    static void describe(Fields& f);

    // The shot's moments.
    void OnShoot();
    void OnKeeperTouch();
    void OnFinishShoot(bool isGoal, Area area);

private:
    void showText(std::string_view title, std::string_view detail, Color color);
    bool keeperTouched_ = false;
    float left_ = 0;
};

} // namespace topbin
