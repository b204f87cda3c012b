/*
 * Places the main and back cameras from the ball's position, and moves the main one for the intro
 * and after a kick. A kick starts the follow move and sets a flag that blocks a second one;
 * reset() stops the move, clears the flag and puts the cameras back. The ball must therefore be in
 * its new place before reset() is called.
 */
#include "game/shot/CameraManager.h"

#include "engine/core/Screen.h"
#include "engine/physics/RigidBody.h"
#include "game/common/Accessibility.h"
#include "game/shot/Shoot.h"
#include "game/shot/SmoothLookAt.h"

#include <cmath>

namespace topbin {

void CameraManager::awake() {
    share = std::static_pointer_cast<CameraManager>(shared());
    if (_cameraMain) _cameraMainComponent = _cameraMain->getComponentShared<Camera>();
}

void CameraManager::start() {
    updateCameraFOV();
    Shoot::EventShoot.add(this, &CameraManager::eventShoot);
}

void CameraManager::onDestroy() { Shoot::EventShoot.remove(this, &CameraManager::eventShoot); }

void CameraManager::eventShoot() { MoveCameraWhenShoot(); }

void CameraManager::MoveCameraWhenShoot() {
    if (_isCameraMoving) return;
    // Set before the checks below, so a kick that finds no camera or ball also uses up the turn's
    // one move.
    _isCameraMoving = true;
    if (!_cameraMain || !alive(Shoot::share) || !Shoot::share->_ball) return;
    Transform& ball = Shoot::share->_ball->transform();
    if (auto* look = _cameraMain->getComponent<SmoothLookAt>())
        look->target = ball.gameObject().transformRef();
    Vec3 b = ball.position();
    // With a scale of 0.8 and a height of 5, a ball kicked from (10, -20) in x and z sends the
    // camera to (8, 5, -16).
    _tweenCamera = Tween::move(_cameraMain->transform(), Vec3(b.x * testXZ, testY, b.z * testXZ), 3.0f)
                       .ease(Ease::Linear)
                       .onComplete([this] { cameraFinishMoving(); });
}

void CameraManager::cameraFinishMoving() {}

void CameraManager::introMovement(std::function<void()> callback, Ref<Transform> target) {
    EventBeginIntroMovement();
    if (!_cameraMain || !target) return;
    Vec3 t = target->position();
    // The middle point lies halfway between start and target at height 6: for a target at (4, 2,
    // -20) it is (2, 6, -40).
    Vec3 p0(0, 1.5f, -60), p1((t.x + 0) * 0.5f, 6, (t.z - 60) * 0.5f), p2 = t;
    Transform& cam = _cameraMain->transform();
    if (Accessibility::read(prefs()).reducedMotion) {
        // No flight: the camera is where the flight would end, and the match goes on after a
        // short pause, as after the flight.
        cam.setPosition(p2);
        cam.setRotation(target->rotation());
        // The tweened value is unused; the tween serves as a timer whose completion runs the same
        // two steps as the flight's.
        Tween::value(*_cameraMain, 0.0f, 1.0f, kReducedIntroSeconds).onComplete([callback] {
            if (callback) callback();
            EventEndIntroMovement();
        });
        return;
    }
    cam.setLocalEulerAngles(Vec3(0));
    cam.setPosition(p0);
    Tween::path(cam, {p0, p1, p2}, 6.0f).ease(Ease::InOutQuad).onComplete([callback] {
        if (callback) callback();
        EventEndIntroMovement();
    });
    // Same length and easing as the path, so the camera faces the target's way just as it arrives.
    Tween::rotate(cam, target->rotation(), 6.0f).ease(Ease::InOutQuad);
}

void CameraManager::turnOn() {
    if (_cameraMain) _cameraMain->setActive(true);
    if (_cameraBack) _cameraBack->setActive(false);
}

void CameraManager::turnOff() {
    if (_cameraMain) _cameraMain->setActive(false);
    if (_cameraBack) _cameraBack->setActive(false);
}

void CameraManager::updateCameraFOV() {
    // A square screen counts as landscape.
    const bool portrait = screen().width() < screen().height();
    for (auto& cam : _camerasMain) {
        if (!cam || cam->orthographic) continue;
        cam->fieldOfView = float(portrait ? _FOVportrait : _FOVlandscape);
    }
}

void CameraManager::screenChanged() {
    if (_isCameraMoving)
        updateCameraFOV();
    else
        reset();
}

void CameraManager::reset() {
    // Stopped first, or the running move would go on pulling the camera away from the place set
    // below.
    if (_tweenCamera) Tween::stop(_tweenCamera);
    _tweenCamera.reset();
    if (_cameraMain)
        if (auto* look = _cameraMain->getComponent<SmoothLookAt>()) look->target = nullptr;
    _isCameraMoving = false;
    updateCameraFOV();
    // Without a ball the field of view is still updated, but no camera is placed and EventReset is
    // not raised.
    if (!alive(Shoot::share) || !Shoot::share->_ball) return;
    Vec3 b = Shoot::share->_ball->transform().position();
    float len = glm::length(b);
    // Yaw from the ball towards the origin. A ball at x = 0, z = -20 gives yaw 0, so s = 0 and c =
    // 1, and a distance of -5 puts the camera at z = -25.
    float yaw = len > 0.00001f ? std::atan2(-b.x / len, -b.z / len) * kRad2Deg : 0.0f;
    float s = std::sin(yaw * kDeg2Rad), c = std::cos(yaw * kDeg2Rad);
    if (_cameraMain) {
        Transform& t = _cameraMain->transform();
        t.setPosition({b.x + s * cameraMainDistanceToBall, cameraMainY, b.z + c * cameraMainDistanceToBall});
        t.setEulerAngles({6, yaw, 0});
    }
    if (_cameraBack) {
        Transform& t = _cameraBack->transform();
        // Ten metres from the origin on the side away from the ball, then turned to look at it.
        t.setPosition({10 * s, yBackCamera, 10 * c});
        t.lookAt(b);
    }
    EventReset();
}

void CameraManager::describe(Fields& f) {
    f.field("_cameraMain", &CameraManager::_cameraMain);
    f.field("_cameraBack", &CameraManager::_cameraBack);
    f.field("_camerasMain", &CameraManager::_camerasMain);
    f.field("_FOVportrait", &CameraManager::_FOVportrait);
    f.field("_FOVlandscape", &CameraManager::_FOVlandscape);
    f.field("yBackCamera", &CameraManager::yBackCamera);
    f.field("cameraMainDistanceToBall", &CameraManager::cameraMainDistanceToBall);
    f.field("cameraMainY", &CameraManager::cameraMainY);
    f.field("testXZ", &CameraManager::testXZ);
    f.field("testY", &CameraManager::testY);
    f.method("cameraFinishMoving", &CameraManager::cameraFinishMoving);
    f.method("turnOn", &CameraManager::turnOn);
    f.method("turnOff", &CameraManager::turnOff);
}

} // namespace topbin
