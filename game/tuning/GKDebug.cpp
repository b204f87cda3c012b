/*
 * Links two sliders to the keeper in both directions. Moving a slider converts its 0..1 value to a
 * whole number, hands it to the keeper and rewrites the label; a level changed elsewhere comes
 * back through EventChangeLevel and moves the slider. That way back must stay silent, or the two
 * would set each other off.
 */
#include "game/tuning/GKDebug.h"

#include "engine/core/Log.h"
#include "game/keeper/GoalKeeper.h"
#include "game/keeper/GoalKeeperLevel.h"

#include <algorithm>

namespace topbin {

namespace {
// Levels run from 0 to 13, so the slider has 13 gaps and is scaled by kLevelCount - 1.
constexpr int kLevelCount = 14;
}

void GKDebug::awake() { instance = std::static_pointer_cast<GKDebug>(shared()); }

void GKDebug::start() { startRoutine(afterFirstFrame()); }

// After the first frame, when the keeper's own start-up (the first level) has run.
Routine GKDebug::afterFirstFrame() {
    co_await endOfFrame();
    GoalKeeperLevel::EventChangeLevel.add(this, &GKDebug::OnChangeGKLevel);
    if (_sliderPredictFactor) _sliderPredictFactor->setValue(0);
    if (_sliderLevelGK) _sliderLevelGK->setValue(2.0f / float(kLevelCount - 1));
}

void GKDebug::onDestroy() { GoalKeeperLevel::EventChangeLevel.remove(this, &GKDebug::OnChangeGKLevel); }

void GKDebug::onValueChange_PredictFactor(float val) {
    // Gives whole factors from 1 to 20, cut off and not rounded: 0 gives 1, 0.5 gives 10.5 and so
    // 10, and 20 comes only at the very end.
    const int factor = int(std::clamp(val, 0.0f, 1.0f) * 19 + 1);
    if (alive(GoalKeeper::share)) GoalKeeper::share->_predictFactor = float(factor);
    if (_labelPredictFactor) _labelPredictFactor->text = "Predict factor " + toText(factor);
}

void GKDebug::onValueChanged_LevelGK(float val) {
    if (!alive(GoalKeeperLevel::share)) return;
    // The slider sits on exact fractions of the level count; the nudge keeps 2/13 at level 2.
    const int level = int(std::clamp(val, 0.0f, 1.0f) * float(kLevelCount - 1) + 1e-4f);
    GoalKeeperLevel::share->setLevel(level);
    showLevel(level);
}

void GKDebug::OnChangeGKLevel(LevelGK, int level) {
    // Set without notifying, or the slider would report back and set the level again.
    if (_sliderLevelGK) _sliderLevelGK->setValueWithoutNotify(float(level) / float(kLevelCount - 1));
    showLevel(level);
}

void GKDebug::showLevel(int level) {
    if (_labelLevelGK) _labelLevelGK->text = "Keeper level " + toText(level);
}

void GKDebug::describe(Fields& f) {
    f.field("_labelPredictFactor", &GKDebug::_labelPredictFactor);
    f.field("_sliderPredictFactor", &GKDebug::_sliderPredictFactor);
    f.field("_labelLevelGK", &GKDebug::_labelLevelGK);
    f.field("_sliderLevelGK", &GKDebug::_sliderLevelGK);
    f.method("onValueChange_PredictFactor", &GKDebug::onValueChange_PredictFactor);
    f.method("onValueChanged_LevelGK", &GKDebug::onValueChanged_LevelGK);
}

} // namespace topbin
