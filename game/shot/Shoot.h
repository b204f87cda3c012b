#pragma once
// The shot controller on the ball: prepares each turn (ball spot, kicker, forward speed), reads
// the swipe, launches the ball, holds its forward speed and lets the finger bend it in flight.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/TrailRenderer.h"
#include "game/common/Area.h"
#include "game/shot/SwipeRecord.h"

#include <memory>

namespace topbin {

class Animator;

class Shoot : public Component {
public:
    static inline std::shared_ptr<Shoot> share;

    static inline Event<> EventShoot{"Shoot.EventShoot"};
    static inline Event<float> EventChangeSpeedZ{"Shoot.EventChangeSpeedZ"};
    static inline Event<float> EventChangeBallZ{"Shoot.EventChangeBallZ"};
    static inline Event<float> EventChangeBallX{"Shoot.EventChangeBallX"};
    static inline Event<float> EventChangeBallLimit{"Shoot.EventChangeBallLimit"};
    static inline Event<const Collision&> EventOnCollisionEnter{"Shoot.EventOnCollisionEnter"};
    static inline Event<> EventDidPrepareNewTurn{"Shoot.EventDidPrepareNewTurn"};

    Ref<SceneObject> playerInstantiated; ///< this turn's kicker

private:
    Ref<Transform> positionForPlayer;

public:
    float _ballControlLimit = 6; ///< metres before the goal line where steering ends
    Ref<Transform> _ballTarget;

protected:
    Vec3 beginPos{0}; ///< pixels, where the press began
    bool _isShoot = false;

public:
    float minDistance = 100; ///< pixels
    Ref<RigidBody> _ball;
    float factorUp = 0.012f, factorDown = 0.003f, factorLeftRight = 0.025f; ///< m/s per pixel
    float factorLeftRightMultiply = 0.8f;
    float _zVelocity = 24; ///< m/s

protected:
    Ref<Camera> _mainCam;
    float factorUpConstant = 16.320002f, factorDownConstant = 5.76f, factorLeftRightConstant = 15.039999f;

public:
    Ref<Transform> _ballShadow;
    float _speedMin = 18, _speedMax = 30;            ///< m/s
    float _distanceMinZ = 16.5f, _distanceMaxZ = 35; ///< metres
    float _distanceMinX = -25, _distanceMaxX = 25;   ///< metres
    bool _isShooting = false;
    bool _canControlBall = false;
    Ref<Transform> _cachedTrans;
    bool _enableTouch = true;
    float screenWidth = 0, screenHeight = 0; ///< pixels

private:
    Vec3 _prePos{0}, _curPos{0};

protected:
    ScreenOrientation orientation = ScreenOrientation::Portrait;
    Ref<Transform> _ballParent;
    RaycastHit _hit;

public:
    bool _isInTutorial = false;

private:
    float _ballPostitionZ = -22, _ballPostitionX = 0; ///< metres

public:
    Ref<TrailRenderer> _effect;

    float BallPositionX() const { return _ballPostitionX; }
    void BallPositionX(float v) { _ballPostitionX = v; }
    float BallPositionZ() const { return _ballPostitionZ; }
    void BallPositionZ(float v) { _ballPostitionZ = v; }

    void awake() override;
    void start() override;
    void onDestroy() override;
    /// Result of the shot (goal or miss): the turn is over.
    virtual void goalEvent(bool isGoal, Area area);
    void update() override;
    void lateUpdate() override;
    void fixedUpdate() override;
    void onCollisionEnter(const Collision& collision) override;
    /// A new turn at a random spot with a freshly spawned kicker.
    virtual void reset();
    /// A new turn with the ball at world (x, 0.16, z), keeping the kicker.
    virtual void reset(float x, float z);
    /// Puts the ball back at rest on its spot, the turn unchanged (a ball that has left the world).
    void stopBallOnSpot();
    /// A fresh kicker, ready at his stand behind the ball; the one there goes.
    void spawnKicker();
    /// The animator of this turn's kicker, or nullptr.
    Animator* kickerAnimator() const;

    void enableTouch();
    /// Stops reading swipes from the end of this frame.
    void disableTouch();
    void enableEffect();

    void calculateFactors();
    void mouseBegin(Vec3 pos);
    void mouseMove(Vec3 pos);
    void mouseEnd();

    /// What the controller read from the latest flick and what it decided, as it decided.
    const SwipeRecord& swipeRecord() const { return _swipe; }
    /// The stored swipe sensitivity as a factor on the gains: 1 unless the player set one.
    float swipeGain() const;

    static void describe(Fields& f);

private:
    Routine delayedLaunch();
    Routine takeShotAfterKick();
    Routine disableTouchAtEndOfFrame();
    Routine endBackOff(float seconds);
    void setKickerShooting(bool shooting);
    void backOffKicker();

    bool _pressLive = false; ///< the press being read began while swipes were read
    bool _paused = false;    ///< the time scale was 0 at the last update
    int _pauses = 0;         ///< pauses seen so far; a launch pending across one is dropped
    int _pendingLaunches = 0;

    // The read-out's record; nothing here changes what the swipe does.
    enum class Press { None, Flick, Bend };
    void notePress(Vec3 pos);
    void beginFlick(Vec3 pos);
    void noteRead(Vec3 p, float length, float rise, bool crossing);
    void refuse(SwipeRecord::Outcome why, float length, float rise);
    /// A flick let go with no launch due: why it took none.
    void settleUntaken();
    Press _press = Press::None;
    SwipeRecord _swipe;
};

} // namespace topbin
