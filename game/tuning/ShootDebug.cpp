/*
 * Keeps sliders, labels and the shared Shoot object in step, in both directions. start() copies
 * Shoot's present values into the controls, the slider handlers turn a 0..1 position into a value
 * for Shoot, and the subscribed handlers bring changes of speed and control limit back to the
 * panel. Code moves the sliders without notification, so an update does not come round again as if
 * the handle had been dragged. Collisions arrive by the same kind of subscription and end in
 * SoundManager.
 */
#include "game/tuning/ShootDebug.h"

#include "engine/core/Log.h"
#include "game/shot/Shoot.h"
#include "game/sound/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace topbin {

void ShootDebug::awake() { share = std::static_pointer_cast<ShootDebug>(shared()); }

void ShootDebug::start() {
    Shoot::EventChangeSpeedZ.add(this, &ShootDebug::OnChangeSpeedZ);
    Shoot::EventChangeBallZ.add(this, &ShootDebug::OnChangeBallZ);
    Shoot::EventChangeBallX.add(this, &ShootDebug::OnChangeBallX);
    Shoot::EventChangeBallLimit.add(this, &ShootDebug::OnChangeBallControlLimit);
    Shoot::EventOnCollisionEnter.add(this, &ShootDebug::OnCollisionEnter);
    // Only the handles move: the turn already prepared keeps the spot it was prepared at, so the
    // practice panel's "same spot" stays where the ball is.
    if (_sliderBallZ) _sliderBallZ->setValueWithoutNotify(0.5f);
    if (_sliderBallX) _sliderBallX->setValueWithoutNotify(0.5f);
    // Without a Shoot the labels and the other two sliders keep what they had.
    if (Shoot* s = Shoot::share.get()) {
        if (_labelSpeedZ) _labelSpeedZ->text = metres(s->_zVelocity);
        if (_sliderVelocityZ)
            _sliderVelocityZ->setValueWithoutNotify((s->_zVelocity - s->_speedMin) /
                                                    (s->_speedMax - s->_speedMin));
        // Shoot holds the distance as a negative z and the label turns it round: -16.5 reads
        // "16.50m".
        if (_labelBallZ) _labelBallZ->text = metres(-s->BallPositionZ());
        if (_labelBallX) _labelBallX->text = metres(s->BallPositionX());
        if (_sliderBallControlLimit)
            _sliderBallControlLimit->setValueWithoutNotify(s->_ballControlLimit / 10);
        if (_labelBallControlLimit) _labelBallControlLimit->text = toText(s->_ballControlLimit);
    }
}

void ShootDebug::onDestroy() {
    // Each add() in start() has its match here, so that the static events stop calling a panel
    // that is gone.
    Shoot::EventChangeSpeedZ.remove(this, &ShootDebug::OnChangeSpeedZ);
    Shoot::EventChangeBallZ.remove(this, &ShootDebug::OnChangeBallZ);
    Shoot::EventChangeBallX.remove(this, &ShootDebug::OnChangeBallX);
    Shoot::EventChangeBallLimit.remove(this, &ShootDebug::OnChangeBallControlLimit);
    Shoot::EventOnCollisionEnter.remove(this, &ShootDebug::OnCollisionEnter);
}

std::string ShootDebug::metres(float v) {
    char buf[32];
    // The sign is printed apart because it would use up one of the five padded columns: -3.5
    // becomes "-03.50m", where "%05.2f" alone gives "-3.50".
    std::snprintf(buf, sizeof buf, "%s%05.2fm", v < 0 ? "-" : "", double(std::abs(v)));
    return buf;
}

void ShootDebug::OnChangeSpeedZ(float val) {
    Shoot* s = Shoot::share.get();
    if (!s) return;
    if (_sliderVelocityZ)
        _sliderVelocityZ->setValueWithoutNotify((val - s->_speedMin) / (s->_speedMax - s->_speedMin));
    if (_labelSpeedZ) _labelSpeedZ->text = metres(s->_zVelocity);
}

// These two leave the ball spot's controls alone; start() and the slider handlers write them.
void ShootDebug::OnChangeBallZ(float) {}
void ShootDebug::OnChangeBallX(float) {}

void ShootDebug::OnChangeBallControlLimit(float val) {
    if (_sliderBallControlLimit) _sliderBallControlLimit->setValueWithoutNotify(val / 10);
    if (_labelBallControlLimit && Shoot::share)
        _labelBallControlLimit->text = toText(Shoot::share->_ballControlLimit);
}

void ShootDebug::OnCollisionEnter(const Collision& collision) {
    SoundManager* sound = SoundManager::share.get();
    // share may still hold a manager that is already destroyed, so a null check alone is not
    // enough.
    if (!sound || sound->destroyed()) return;
    if (collision.tag() == "Wall")
        sound->playSoundSFX(SOUND_NAME::Ball_Hit_Player_Wall);
    else if (collision.tag() == "Net")
        sound->playSoundSFX(SOUND_NAME::Ball_Hit_Net);
}

void ShootDebug::OnChange_SlideSpeedZ(float val) {
    Shoot* s = Shoot::share.get();
    if (!s) return;
    // With speed limits of 10 and 30, a slider at 0.25 gives 15.
    s->_zVelocity = s->_speedMin + std::clamp(val, 0.0f, 1.0f) * (s->_speedMax - s->_speedMin);
    if (_labelSpeedZ) _labelSpeedZ->text = metres(s->_zVelocity);
}

void ShootDebug::OnChange_SliderBallZ(float val) {
    Shoot* s = Shoot::share.get();
    if (!s) return;
    // The slider's zero stands for exactly 16.5 m, which the other branch cannot produce because
    // it cuts to whole metres.
    if (val == 0) {
        s->BallPositionZ(-16.5f);
    } else {
        const float d =
            s->_distanceMinZ + std::clamp(val, 0.0f, 1.0f) * (s->_distanceMaxZ - s->_distanceMinZ);
        // From 16 to 35, a slider at 0.5 gives 25.5, cut to 25 and stored as -25.
        s->BallPositionZ(-std::trunc(d));
    }
    if (_labelBallZ) _labelBallZ->text = metres(-s->BallPositionZ());
}

void ShootDebug::OnChange_SliderBallX(float val) {
    Shoot* s = Shoot::share.get();
    if (!s) return;
    // trunc() cuts toward zero on both sides: from -10 to 10, a slider at 0.33 gives -3.4 and so
    // -3.
    s->BallPositionX(
        std::trunc(s->_distanceMinX + std::clamp(val, 0.0f, 1.0f) * (s->_distanceMaxX - s->_distanceMinX)));
    if (_labelBallX) _labelBallX->text = metres(s->BallPositionX());
}

void ShootDebug::OnChange_SliderBallControlLimit(float val) {
    Shoot* s = Shoot::share.get();
    if (!s) return;
    // Whole steps from 0 to 10: 0.57 gives 5, which the reverse mapping, a division by 10, shows
    // as 0.5.
    s->_ballControlLimit = std::trunc(std::clamp(val, 0.0f, 1.0f) * 10);
    if (_labelBallControlLimit) _labelBallControlLimit->text = toText(s->_ballControlLimit);
}

void ShootDebug::describe(Fields& f) {
    f.field("_sliderVelocityZ", &ShootDebug::_sliderVelocityZ);
    f.field("_labelSpeedZ", &ShootDebug::_labelSpeedZ);
    f.field("_sliderBallZ", &ShootDebug::_sliderBallZ);
    f.field("_labelBallZ", &ShootDebug::_labelBallZ);
    f.field("_sliderBallX", &ShootDebug::_sliderBallX);
    f.field("_labelBallX", &ShootDebug::_labelBallX);
    f.field("_sliderBallControlLimit", &ShootDebug::_sliderBallControlLimit);
    f.field("_labelBallControlLimit", &ShootDebug::_labelBallControlLimit);
    f.method("OnChange_SlideSpeedZ", &ShootDebug::OnChange_SlideSpeedZ);
    f.method("OnChange_SliderBallZ", &ShootDebug::OnChange_SliderBallZ);
    f.method("OnChange_SliderBallX", &ShootDebug::OnChange_SliderBallX);
    f.method("OnChange_SliderBallControlLimit", &ShootDebug::OnChange_SliderBallControlLimit);
}

} // namespace topbin
