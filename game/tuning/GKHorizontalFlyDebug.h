#pragma once
// The lateral dive's tuning panel and the human keeper's controls: fly distance, "be the
// goalkeeper", and the move and shoot buttons, shown by who controls the keeper.

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/Toggle.h"

#include <memory>

namespace topbin {

class GKHorizontalFlyDebug : public Component {
public:
    static inline std::shared_ptr<GKHorizontalFlyDebug> share;

    Ref<Slider> _sliderGKDeltaDistance;
    Ref<TextLabel> _labelGKDeltaDistance;
    Ref<SceneObject> _buttonGKLeft, _buttonGKRight, _buttonShoot;
    Ref<Toggle> _toggleBeGoalKeeper; ///< shows who keeps goal, whoever switched it

    void awake() override;
    void onDestroy() override;
    void update() override;

    void onValueChange_GKDeltaDistance(float val);
    void OnToggle_BeGoalKeeper(bool val);
    void OnClick_GKMoveLeft();
    void OnClick_GKMoveRight();
    void OnChangeFlyDistance(float val);
    void OnChangeIsAIControl(bool val);

    static void describe(Fields& f);

private:
    void showFlyDistance(float metres);
};

} // namespace topbin
