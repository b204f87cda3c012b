#pragma once
// The camera rig: puts the main camera behind the ball every turn, facing the goal, and the back
// camera behind the goal facing the ball; the field of view follows the screen orientation.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"

#include <functional>

#include <memory>
#include <vector>

namespace topbin {

class CameraManager : public Component {
public:
    static inline std::shared_ptr<CameraManager> share;
    static inline Event<> EventReset{"CameraManager.EventReset"};
    static inline Event<> EventBeginIntroMovement{"CameraManager.EventBeginIntroMovement"};
    static inline Event<> EventEndIntroMovement{"CameraManager.EventEndIntroMovement"};
    static constexpr float kReducedIntroSeconds = 0.5f;

    Ref<SceneObject> _cameraMain;          ///< carries the main camera
    Ref<SceneObject> _cameraBack;          ///< the camera behind the goal; may be absent
    std::vector<Ref<Camera>> _camerasMain; ///< cameras whose field of view follows the orientation
    Ref<Camera> _cameraMainComponent;      ///< the camera on _cameraMain: the launch ray goes through it

    void awake() override;
    void start() override;
    void onDestroy() override;
    /// Places the cameras for the current ball spot and stops the shot-follow move.
    void reset();
    void eventShoot();
    /// Glides the camera up and forward after the kick, once per turn, looking at the ball.
    void MoveCameraWhenShoot();
    void cameraFinishMoving();
    /// Flies the main camera along a curve to `target` in 6 s, then calls `callback`. With reduced
    /// motion it is there at once and calls `callback` after kReducedIntroSeconds.
    void introMovement(std::function<void()> callback, Ref<Transform> target);
    void turnOn();
    void turnOff();
    bool isCameraMoving() const { return _isCameraMoving; }
    /// Portrait or landscape field of view on every perspective camera of _camerasMain.
    void updateCameraFOV();
    /// The screen changed size: the field of view follows at once; the cameras are placed again
    /// only while they wait behind the ball, so a shot's follow move goes on where it is.
    void screenChanged();

    static void describe(Fields& f);

private:
    int _FOVportrait = 40;               ///< degrees
    int _FOVlandscape = 30;              ///< degrees
    float yBackCamera = 1;               ///< metres
    float cameraMainDistanceToBall = -5; ///< metres along ball -> origin; negative is behind
    float cameraMainY = 1.7f;            ///< metres
    bool _isCameraMoving = false;
    TweenHandle _tweenCamera;
    float testXZ = 0.8f; ///< the follow move ends at the spot scaled by this
    float testY = 5;     ///< metres: and at this height
};

} // namespace topbin
