/*
 * Connects the panel's controls to the horizontal-fly keeper and mirrors the keeper's state back.
 * Control inputs go to the shared keeper object, if it is alive; its two events return the fly
 * distance and who is in control, and the handlers update the widgets without notifying, so no
 * change echoes. update adds the held buttons, which are polled each frame. The slider works in
 * 0..1, the keeper's distance and the label in metres, with a factor of 4 between them.
 */
#include "game/tuning/GKHorizontalFlyDebug.h"

#include "engine/core/Log.h"
#include "engine/ui/Widget.h"
#include "game/keeper/GoalKeeperHorizontalFly.h"

#include <algorithm>

namespace topbin {

void GKHorizontalFlyDebug::awake() {
    share = std::static_pointer_cast<GKHorizontalFlyDebug>(shared());
    GoalKeeperHorizontalFly::EventChangeFlyDistance.add(this, &GKHorizontalFlyDebug::OnChangeFlyDistance);
    GoalKeeperHorizontalFly::EventChangeIsAIControl.add(this, &GKHorizontalFlyDebug::OnChangeIsAIControl);
}

// Undoes the two subscriptions made in awake; the events are static and stay after this panel is
// gone.
void GKHorizontalFlyDebug::onDestroy() {
    GoalKeeperHorizontalFly::EventChangeFlyDistance.remove(this, &GKHorizontalFlyDebug::OnChangeFlyDistance);
    GoalKeeperHorizontalFly::EventChangeIsAIControl.remove(this, &GKHorizontalFlyDebug::OnChangeIsAIControl);
}

namespace {
bool held(const Ref<SceneObject>& button) {
    // A missing button, or one without a Selectable, counts as not held.
    const Selectable* s = button ? button->getComponent<Selectable>() : nullptr;
    return s && s->pressed();
}
} // namespace

// A move button held down keeps the human keeper stepping; its click alone is one frame's step.
void GKHorizontalFlyDebug::update() {
    auto* fly = GoalKeeperHorizontalFly::share.get();
    // Held buttons count only while a human controls the keeper; under AI control they must not
    // move him.
    if (!fly || fly->destroyed() || fly->IsAIControl()) return;
    const bool left = held(_buttonGKLeft), right = held(_buttonGKRight);
    // Both buttons held cancel out, and none held does nothing. Left is -1, right is 1.
    if (left != right) fly->holdSidestep(left ? -1 : 1);
}

void GKHorizontalFlyDebug::onValueChange_GKDeltaDistance(float val) {
    // A slider at 0.25 gives 1 m, and at its end 4 m. The label is updated even when there is no
    // keeper to receive the value.
    const float metres = std::clamp(val, 0.0f, 1.0f) * 4;
    if (alive(GoalKeeperHorizontalFly::share)) GoalKeeperHorizontalFly::share->_deltaDistance = metres;
    showFlyDistance(metres);
}

void GKHorizontalFlyDebug::OnToggle_BeGoalKeeper(bool val) {
    // The toggle asks whether the player is the keeper, the keeper whether the AI is, hence the
    // inversion.
    if (alive(GoalKeeperHorizontalFly::share)) GoalKeeperHorizontalFly::share->IsAIControl(!val);
}

void GKHorizontalFlyDebug::OnClick_GKMoveLeft() {
    if (alive(GoalKeeperHorizontalFly::share)) GoalKeeperHorizontalFly::share->MoveGKToLeft();
}

void GKHorizontalFlyDebug::OnClick_GKMoveRight() {
    if (alive(GoalKeeperHorizontalFly::share)) GoalKeeperHorizontalFly::share->MoveGKToRight();
}

// val is the slider's fraction, not metres: 0.5 puts the slider in the middle and shows 2 m. This
// is the reverse of onValueChange_GKDeltaDistance.
void GKHorizontalFlyDebug::OnChangeFlyDistance(float val) {
    if (_sliderGKDeltaDistance) _sliderGKDeltaDistance->setValueWithoutNotify(val);
    showFlyDistance(val * 4);
}

void GKHorizontalFlyDebug::showFlyDistance(float metres) {
    if (_labelGKDeltaDistance) _labelGKDeltaDistance->text = "Fly distance " + toText(metres) + " m";
}

// Swaps the controls: under AI control the shoot button shows and the move buttons hide, otherwise
// the reverse. The toggle follows silently, so that a change made elsewhere does not run
// OnToggle_BeGoalKeeper again.
void GKHorizontalFlyDebug::OnChangeIsAIControl(bool val) {
    if (_buttonGKLeft) _buttonGKLeft->setActive(!val);
    if (_buttonGKRight) _buttonGKRight->setActive(!val);
    if (_buttonShoot) _buttonShoot->setActive(val);
    if (_toggleBeGoalKeeper) _toggleBeGoalKeeper->setIsOnWithoutNotify(!val);
}

void GKHorizontalFlyDebug::describe(Fields& f) {
    f.field("_sliderGKDeltaDistance", &GKHorizontalFlyDebug::_sliderGKDeltaDistance);
    f.field("_labelGKDeltaDistance", &GKHorizontalFlyDebug::_labelGKDeltaDistance);
    f.field("_buttonGKLeft", &GKHorizontalFlyDebug::_buttonGKLeft);
    f.field("_buttonGKRight", &GKHorizontalFlyDebug::_buttonGKRight);
    f.field("_buttonShoot", &GKHorizontalFlyDebug::_buttonShoot);
    f.field("_toggleBeGoalKeeper", &GKHorizontalFlyDebug::_toggleBeGoalKeeper);
    f.method("onValueChange_GKDeltaDistance", &GKHorizontalFlyDebug::onValueChange_GKDeltaDistance);
    f.method("OnToggle_BeGoalKeeper", &GKHorizontalFlyDebug::OnToggle_BeGoalKeeper);
    f.method("OnClick_GKMoveLeft", &GKHorizontalFlyDebug::OnClick_GKMoveLeft);
    f.method("OnClick_GKMoveRight", &GKHorizontalFlyDebug::OnClick_GKMoveRight);
}

} // namespace topbin
