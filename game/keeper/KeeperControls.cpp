#include "game/keeper/KeeperControls.h"

#include "engine/prefs/Prefs.h"
#include "game/common/PrefKeys.h"
#include "game/keeper/GoalKeeperHorizontalFly.h"

namespace topbin {

void KeeperControls::awake() {
    GoalKeeperHorizontalFly::EventChangeIsAIControl.add(this, &KeeperControls::OnChangeIsAIControl);
    if (_controls) _controls->setActive(false);
    if (_hint) _hint->setActive(false);
}

void KeeperControls::onDestroy() {
    GoalKeeperHorizontalFly::EventChangeIsAIControl.remove(this, &KeeperControls::OnChangeIsAIControl);
}

void KeeperControls::OnChangeIsAIControl(bool val) {
    humanKeeps_ = !val;
    if (_controls) _controls->setActive(humanKeeps_ && !(_coveredBy && _coveredBy->activeSelf()));
    if (val || !_hint || prefs().getInt(keys::kKeeperHint) != 0) return;
    // Stepped from the kicker's view, the keeper shares the screen with a shooter, and the hint
    // would cover the ball; it waits for a keeper of his own.
    auto* fly = GoalKeeperHorizontalFly::share.get();
    if (fly && !fly->destroyed() && fly->stepsFromFront) return;
    prefs().setInt(keys::kKeeperHint, 1);
    _hint->setActive(true);
    startRoutine(hideHint());
}

// Real time: a slow-motion save must not keep the hint up ten times as long.
Routine KeeperControls::hideHint() {
    co_await waitRealSeconds(hintTime);
    if (_hint) _hint->setActive(false);
}

void KeeperControls::update() {
    if (_controls) {
        const bool show = humanKeeps_ && !(_coveredBy && _coveredBy->activeSelf());
        if (_controls->activeSelf() != show) _controls->setActive(show);
    }
    auto* fly = GoalKeeperHorizontalFly::share.get();
    if (!fly || fly->destroyed() || fly->IsAIControl()) return;
    const bool left = _buttonLeft && _buttonLeft->pressed();
    const bool right = _buttonRight && _buttonRight->pressed();
    if (left != right) fly->holdSidestep(left ? -1 : 1);
}

void KeeperControls::describe(Fields& f) {
    f.field("_controls", &KeeperControls::_controls);
    f.field("_buttonLeft", &KeeperControls::_buttonLeft);
    f.field("_buttonRight", &KeeperControls::_buttonRight);
    f.field("_hint", &KeeperControls::_hint);
    f.field("_coveredBy", &KeeperControls::_coveredBy);
    f.field("hintTime", &KeeperControls::hintTime);
}

} // namespace topbin
