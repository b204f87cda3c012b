/*
 * Holds one flag for the view and pushes it to what depends on it: the two camera objects, the
 * alpha of four materials and the wall. Both toggle handlers end in IsFront(bool), one of them
 * with its value inverted, so the flag changes in one place.
 */
#include "game/shot/SwitchCamera.h"

#include "game/shot/Wall.h"

namespace topbin {

void SwitchCamera::awake() { share = std::static_pointer_cast<SwitchCamera>(shared()); }

void SwitchCamera::IsFront(bool value) {
    _isFront = value;
    if (_cameraFront) _cameraFront->setActive(value);
    if (_cameraBack) _cameraBack->setActive(!value);
    float a = 1;
    if (!value) {
        if (_matGK3) _matGK3->setShader("Transparent/Diffuse");
        a = 0.4f;
    }
    for (auto* m : {&_matGK1, &_matGK2, &_matGK3, &_matNetGoal})
        if (*m) (*m)->color.a = a;
    // The wall gets the same flag and uses the same 0.4 alpha from behind.
    if (alive(Wall::share)) Wall::share->setWallAlpha(value);
}

void SwitchCamera::describe(Fields& f) {
    f.field("_cameraFront", &SwitchCamera::_cameraFront);
    f.field("_cameraBack", &SwitchCamera::_cameraBack);
    f.field("_matGK1", &SwitchCamera::_matGK1);
    f.field("_matGK2", &SwitchCamera::_matGK2);
    f.field("_matGK3", &SwitchCamera::_matGK3);
    f.field("_matNetGoal", &SwitchCamera::_matNetGoal);
    f.method("OnToggle_BeGoalKeeper", &SwitchCamera::OnToggle_BeGoalKeeper);
    f.method("onValueChange_FrontCamera", &SwitchCamera::onValueChange_FrontCamera);
}

} // namespace topbin
