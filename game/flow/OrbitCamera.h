#pragma once
// Turns the view around an object by drag: the drag adds yaw and pitch velocity that dies away,
// the camera keeps its distance and looks at the target. Until the first drag the camera stays
// parked where the scene put it (at `tsf`). "r" toggles a slow automatic turn, left shift
// speeds it up while held.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace topbin {

class SceneObject;

class OrbitCamera : public Component {
public:
    Ref<SceneObject> target; ///< orbited; nothing moves while it is absent
    bool autoRotateOn = false;
    bool autoRotateReverse = false;
    float autoRotateSpeed = 1;              ///< degrees per second of scaled time
    float autoRotateSpeedFast = 5;          ///< while left shift is held
    float distance = 1.5f;                  ///< metres from the target
    float xSpeed = 1, ySpeed = 1;           ///< drag gains for yaw and pitch
    float yMinLimit = -20, yMaxLimit = 80;  ///< pitch, degrees
    float distanceMin = 1, distanceMax = 3; ///< kept for the scene files; nothing applies them
    float smoothTime = 2;                   ///< damping rate of the angular velocities, per second
    float autoTimer = 5;                    ///< kept for the scene files; nothing reads it
    Ref<SceneObject> tsf;                   ///< where the camera waits before the first drag
    bool isstart = true;                    ///< still parked at tsf

    // A backdrop camera that an animation moves: after `parkAfter` seconds with no finger, held
    // pointer or automatic turn it goes back to its parked pose, so the animation drives it again (0: never).
    // `blendTime` eases the camera between the parked and the orbiting pose (0: a cut).
    float parkAfter = 0;
    float blendTime = 0;

    void start() override;
    void update() override;
    void lateUpdate() override;
    static void describe(Fields& f);

    /// Angle wrapped once into [-360, 360] and clamped to [min, max].
    static float ClampAngle(float angle, float min, float max);

    // Read-outs for the tests and the trace.
    float yaw() const { return rotationYAxis; }
    float pitch() const { return rotationXAxis; }
    float yawVelocity() const { return velocityX; }
    float pitchVelocity() const { return velocityY; }
    bool fast() const { return faster; }

private:
    void unpark();
    void park();
    void blendFromHere();
    /// The rotation the camera has when parked: its parent's with the local one it started with.
    Quat parkedRotation() const;
    Vec3 parkedPosition() const;

    float originalAutoRotateSpeed = 1;
    float autoRotateValue = 1;
    float rotationYAxis = 0, rotationXAxis = 0;
    float velocityX = 0, velocityY = 0;
    bool faster = false;
    bool rkeyActive = false;

    Quat startLocalRotation_{1, 0, 0, 0};
    Vec3 startLocalPosition_{0};
    float idle_ = 0;         ///< seconds since the last touch or held pointer
    float blendLeft_ = 0;    ///< seconds of easing still to go
    bool returning_ = false; ///< easing back to the parked pose
    Vec3 blendPos_{0};
    Quat blendRot_{1, 0, 0, 0};
};

} // namespace topbin
