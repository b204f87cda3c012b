/*
 * Slows time for part of a selected shot and handles pausing. Each launch event decides whether
 * the shot is selected; fixedUpdate then waits for the ball to come within range, holds the slow
 * scale until its time is spent and goes back to 1. The active flag stays set after that, so
 * reset() must run before a later shot can be slowed.
 */
#include "game/shot/SlowMotion.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/keeper/GoalKeeper.h"
#include "game/shot/Shoot.h"

namespace topbin {

void SlowMotion::awake() {
    share = std::static_pointer_cast<SlowMotion>(shared());
    _cachedTrans = gameObject().transformRef();
    _mode = "Sometimes";
    transform().setPosition(Vec3(0));
}

void SlowMotion::start() { Shoot::EventShoot.add(this, &SlowMotion::eventShootStart); }

void SlowMotion::onDestroy() { Shoot::EventShoot.remove(this, &SlowMotion::eventShootStart); }

void SlowMotion::eventShootStart() {
    _count += 1;
    // Returns before the division and remainder below, which a zero would break.
    if (_slowMotionAfterCount == 0) {
        _count = 0;
        _slowMotion = true;
        return;
    }
    // Integer division picks the launch: with 4, counts 1 to 3 give 0 and count 4 gives 1, after
    // which the remainder puts the count back to 0. A mode that is neither name selects nothing.
    if (_mode == "Sometimes")
        _slowMotion = (_count / _slowMotionAfterCount == 1);
    else
        _slowMotion = (_mode == "Always");
    _count = _count % _slowMotionAfterCount;
}

void SlowMotion::fixedUpdate() {
    time().setTimeScale(1);
    if (!_slowMotion) return;
    if (!_slowMotionActive) {
        if (!alive(GoalKeeper::share) || !GoalKeeper::share->_ball) return;
        float d = glm::distance(GoalKeeper::share->_ball->position(), _cachedTrans->position());
        if (!(d < _slowMotionRange)) return;
        _slowMotionTimeCount = 0;
        _slowMotionActive = true;
    }
    if (_slowMotionTimeCount < _slowMotionTime) {
        // Turns game time into real time: a step of 0.02 s at scale 0.1 counts as 0.2 s.
        _slowMotionTimeCount += time().deltaTime() / _slowMotionTimeScale;
        time().setTimeScale(_slowMotionTimeScale);
    }
}

void SlowMotion::reset() {
    _slowMotionActive = false;
    setEnabled(true);
    time().setTimeScale(1);
}

void SlowMotion::pause() {
    _currentTimeScale = time().timeScale();
    // Disabled so that fixedUpdate, which begins by writing 1, doesn't undo the zero scale.
    setEnabled(false);
    time().setTimeScale(0);
}

void SlowMotion::unPause() {
    setEnabled(true);
    time().setTimeScale(_currentTimeScale);
}

void SlowMotion::onChanged_SlowMotion() {}

void SlowMotion::describe(Fields& f) {
    f.field("_slowMotion", &SlowMotion::_slowMotion);
    f.field("_slowMotionRange", &SlowMotion::_slowMotionRange);
    f.field("_slowMotionTimeScale", &SlowMotion::_slowMotionTimeScale);
    f.field("_slowMotionTime", &SlowMotion::_slowMotionTime);
    f.field("_mode", &SlowMotion::_mode);
    f.field("_slowMotionAfterCount", &SlowMotion::_slowMotionAfterCount);
    f.method("pause", &SlowMotion::pause);
    f.method("unPause", &SlowMotion::unPause);
    f.method("onChanged_SlowMotion", &SlowMotion::onChanged_SlowMotion);
    f.method("onToggle_Pause", &SlowMotion::onToggle_Pause);
}

} // namespace topbin
