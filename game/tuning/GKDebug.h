#pragma once
// The keeper's tuning panel: predict factor and difficulty level, each a 0..1 slider with a label.

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "game/keeper/LevelGK.h"

#include <memory>

namespace topbin {

class GKDebug : public Component {
public:
    static inline std::shared_ptr<GKDebug> instance;

    Ref<TextLabel> _labelPredictFactor;
    Ref<Slider> _sliderPredictFactor;
    Ref<TextLabel> _labelLevelGK;
    Ref<Slider> _sliderLevelGK;

    void awake() override;
    void start() override;
    void onDestroy() override;

    void onValueChange_PredictFactor(float val);
    void onValueChanged_LevelGK(float val);
    void OnChangeGKLevel(LevelGK levelData, int level);

    static void describe(Fields& f);

private:
    Routine afterFirstFrame();
    void showLevel(int level);
};

} // namespace topbin
