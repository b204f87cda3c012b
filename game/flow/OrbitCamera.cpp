/*
 * Moves a camera between two ways of being placed: parked, where its parent or `tsf` carries it,
 * and orbiting, where yaw and pitch around the target place it. `isstart` with `returning_` false
 * means parked, both true means easing home, and `isstart` false means orbiting. `update` handles
 * the keys and the automatic turn, which only feeds the yaw velocity; `lateUpdate` then reads the
 * drag, changes state, integrates the angles, writes the pose and damps the velocities. The start
 * pose is recorded once in `start`, and each later return leads back to it.
 */
#include "game/flow/OrbitCamera.h"

#include "engine/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <cmath>

namespace topbin {
namespace {

/// Euler angles come back in [0, 360); a camera tipped down by 10 degrees reads -10, not 350.
float signedAngle(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }

// Speed and acceleration are zero at both ends, so a blend starts and stops without a jolt; t =
// 0.5 gives 0.125 * 4 = 0.5.
float smootherStep(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

} // namespace

float OrbitCamera::ClampAngle(float angle, float min, float max) {
    // One turn at most is taken off: 370 becomes 10, but 800 becomes 440 and is left to the clamp.
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return std::clamp(angle, min, max);
}

void OrbitCamera::start() {
    rkeyActive = autoRotateOn;
    autoRotateValue = 1;
    const Vec3 e = transform().eulerAngles();
    rotationYAxis = e.y;
    rotationXAxis = signedAngle(e.x);
    originalAutoRotateSpeed = autoRotateSpeed;
    startLocalRotation_ = transform().localRotation();
    startLocalPosition_ = transform().localPosition();
    if (auto* body = gameObject().getComponent<RigidBody>()) body->setFreezeRotation(true);
}

void OrbitCamera::update() {
    Input& in = input();
    if (autoRotateOn) velocityX += autoRotateSpeed * autoRotateValue * time().deltaTime();
    if (in.getKeyUp(Key::R)) {
        autoRotateOn = !autoRotateOn;
        rkeyActive = autoRotateOn;
    }
    // Shift forces the turn on even when R had it off. `rkeyActive` keeps R's choice, so the
    // release below can put it back.
    if (in.getKeyDown(Key::LeftShift) && !faster) {
        faster = true;
        autoRotateOn = true;
        autoRotateSpeed = autoRotateSpeedFast;
    }
    if (in.getKeyUp(Key::LeftShift) && faster) {
        faster = false;
        autoRotateSpeed = originalAutoRotateSpeed;
        if (!rkeyActive) autoRotateOn = false;
    }
    autoRotateValue = autoRotateReverse ? -1.f : 1.f;
    if (in.getMouseButtonDown(0) && engine().scenes().activeSceneIndex() == 3) autoRotateOn = false;
}

// Worked out from the parent's present rotation, so the parked view follows a parent that moves
// during the orbit.
Quat OrbitCamera::parkedRotation() const {
    const Transform* parent = transform().parent();
    return parent ? parent->rotation() * startLocalRotation_ : startLocalRotation_;
}

Vec3 OrbitCamera::parkedPosition() const {
    if (tsf) return tsf->transform().position();
    const Transform* parent = transform().parent();
    return parent ? parent->transformPoint(startLocalPosition_) : startLocalPosition_;
}

// Only the starting pose is frozen here. The end pose is worked out anew each frame, so the ease
// can lead to a moving goal.
void OrbitCamera::blendFromHere() {
    blendPos_ = transform().position();
    blendRot_ = transform().rotation();
    blendLeft_ = blendTime;
}

void OrbitCamera::unpark() {
    idle_ = 0;
    // Already orbiting: starting another blend on each frame of a drag would hold the camera back
    // at its current pose.
    if (!isstart && !returning_) return;
    isstart = false;
    returning_ = false;
    blendFromHere();
}

void OrbitCamera::park() {
    isstart = true;
    returning_ = true;
    blendFromHere();
    // The next drag starts from the parked view, not from where the last one left off.
    const Vec3 e = eulerFromQuat(parkedRotation());
    // The target's yaw is taken off because `lateUpdate` adds it again: a parked yaw of 100 with
    // the target at 30 is stored as 70.
    rotationYAxis = e.y - (target ? target->transform().eulerAngles().y : 0.f);
    rotationXAxis = ClampAngle(signedAngle(e.x), yMinLimit, yMaxLimit);
    velocityX = velocityY = 0;
}

void OrbitCamera::lateUpdate() {
    Transform& cam = transform();
    const float dt = time().deltaTime();
    // At 0.02 s and a `smoothTime` of 2, k is 0.04 and a velocity keeps 96% per frame. The upper
    // limit makes a very long frame stop the turn instead of reversing it.
    const float k = std::clamp(dt * smoothTime, 0.f, 1.f);
    if (isstart && tsf && !returning_) cam.setPosition(tsf->transform().position());
    if (!target) return;

    Input& in = input();
    float ax = in.getAxis("Mouse X"), ay = in.getAxis("Mouse Y");
    bool touched = false;
    if (in.touchCount() > 0) {
        const Touch t = in.getTouch(0);
        ax = t.deltaPosition.x * 0.25f;
        ay = t.deltaPosition.y * 0.25f;
        unpark();
        touched = true;
    }
    if (in.getMouseButton(0)) {
        velocityX += ax * xSpeed * 0.05f;
        velocityY += ay * ySpeed * 0.02f;
        unpark();
        touched = true;
    }
    // An automatic turn the player switched on is meant to be seen, parked or not.
    if (autoRotateOn) {
        unpark();
        touched = true;
    }
    idle_ = touched ? 0 : idle_ + dt;
    if (parkAfter > 0 && !isstart && idle_ >= parkAfter) park();

    rotationYAxis += velocityX;
    rotationXAxis = ClampAngle(rotationXAxis - velocityY, yMinLimit, yMaxLimit);

    const Transform& t = target->transform();
    Quat rot = quatFromEuler(Vec3(rotationXAxis, rotationYAxis + t.eulerAngles().y, 0));
    Vec3 pos = rot * Vec3(0, 0, -distance) + t.position();
    // Velocities fade while parked too, so a leftover turn does not wait for the next drag.
    if (isstart) {
        // Parked: the scene (or its animation) places the camera; only a return eases back.
        if (!returning_) {
            velocityX *= 1 - k;
            velocityY *= 1 - k;
            return;
        }
        rot = parkedRotation();
        pos = parkedPosition();
    }
    if (blendLeft_ > 0 && blendTime > 0) {
        blendLeft_ = std::max(0.f, blendLeft_ - dt);
        const float s = smootherStep(1 - blendLeft_ / blendTime);
        pos = glm::mix(blendPos_, pos, s);
        rot = glm::slerp(blendRot_, rot, s);
    }
    cam.setRotation(rot);
    cam.setPosition(pos);
    // With a `blendTime` of 0 there is nothing to ease, and the return ends in the frame it began.
    if (returning_ && blendLeft_ <= 0) {
        // Home: hand the camera back to its parent's motion.
        returning_ = false;
        // Restoring the recorded local values removes any rounding left by the world-space writes.
        // With `tsf` set, the position is copied from it on later frames instead.
        cam.setLocalRotation(startLocalRotation_);
        if (!tsf) cam.setLocalPosition(startLocalPosition_);
    }

    velocityX *= 1 - k;
    velocityY *= 1 - k;
}

void OrbitCamera::describe(Fields& f) {
    f.field("target", &OrbitCamera::target);
    f.field("autoRotateOn", &OrbitCamera::autoRotateOn);
    f.field("autoRotateReverse", &OrbitCamera::autoRotateReverse);
    f.field("autoRotateSpeed", &OrbitCamera::autoRotateSpeed);
    f.field("autoRotateSpeedFast", &OrbitCamera::autoRotateSpeedFast);
    f.field("distance", &OrbitCamera::distance);
    f.field("xSpeed", &OrbitCamera::xSpeed);
    f.field("ySpeed", &OrbitCamera::ySpeed);
    f.field("yMinLimit", &OrbitCamera::yMinLimit);
    f.field("yMaxLimit", &OrbitCamera::yMaxLimit);
    f.field("distanceMin", &OrbitCamera::distanceMin);
    f.field("distanceMax", &OrbitCamera::distanceMax);
    f.field("smoothTime", &OrbitCamera::smoothTime);
    f.field("autoTimer", &OrbitCamera::autoTimer);
    f.field("tsf", &OrbitCamera::tsf);
    f.field("isstart", &OrbitCamera::isstart);
    f.field("parkAfter", &OrbitCamera::parkAfter);
    f.field("blendTime", &OrbitCamera::blendTime);
}

} // namespace topbin
