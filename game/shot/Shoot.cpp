/*
 * Runs a shot from ball placement to the end of the turn. reset() places the ball, sets the
 * forward speed and announces the turn; update() reads the pointer and, once a drag is long enough
 * and rising, starts delayed launches that end in mouseMove(). The first accepted one kicks the
 * ball, and later ones steer it. _isShooting says the turn is open and _isShoot that the ball has
 * been kicked. Beside this, _swipe records what became of each flick, without influencing the
 * shot.
 */
#include "game/shot/Shoot.h"

#include "engine/Engine.h"
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/Prefs.h"
#include "game/ai/ShootAI.h"
#include "game/common/Accessibility.h"
#include "game/common/GameModes.h"
#include "game/common/PrefKeys.h"
#include "game/flow/GamePlay.h"
#include "game/flow/menumanager.h"
#include "game/keeper/GoalDetermine.h"
#include "game/keeper/GoalKeeper.h"
#include "game/shot/CameraManager.h"

#include <cmath>

namespace topbin {
namespace {
// Squared pixels: two points nearer than about 0.00001 pixel are the same point.
constexpr float kSamePointSqr = 9.99999944e-11f;
constexpr float kBallHeight = 0.16f;       ///< metres: the ball's centre when it rests on the pitch
constexpr float kMaxAimRatio = 5.0f;       ///< sideways / forward speed; ~79 degrees off the line
constexpr float kLaunchRayLength = 100.0f; ///< metres
constexpr size_t kMaxSamples = 1024;       ///< a read-out keeps this many of a press's points
} // namespace

void Shoot::awake() {
    share = std::static_pointer_cast<Shoot>(shared());
    _cachedTrans = gameObject().transformRef();
    _isShooting = true;
    if (_ball && _ball->transform().parent())
        _ballParent = _ball->transform().parent()->gameObject().transformRef();

    const GameMode& mode = currentGameMode(prefs());
    // A mode without a near distance keeps the value the field already has. The ranges must be in
    // place before start(), whose reset() draws the first spot from them.
    if (mode.distanceMinZ) _distanceMinZ = *mode.distanceMinZ;
    _distanceMaxZ = mode.distanceMaxZ;
    _distanceMinX = mode.distanceMinX;
    _distanceMaxX = mode.distanceMaxX;
}

void Shoot::start() {
    if (alive(CameraManager::share)) _mainCam = CameraManager::share->_cameraMainComponent;
    time().setMaximumDeltaTime(0.2f);
    time().setFixedDeltaTime(0.008f);
    orientation = screen().orientation();
    // The swipe factors and minDistance come from the screen size, so they are worked out before
    // the first turn can be played.
    calculateFactors();
    EventChangeBallLimit(_ballControlLimit);
    reset();
    // Comes after the ball has been placed, because the camera is positioned from the ball.
    if (alive(CameraManager::share)) CameraManager::share->reset();
    if (alive(GoalKeeper::share)) GoalKeeper::share->reset();
    GoalDetermine::EventFinishShoot.add(this, &Shoot::goalEvent);
}

void Shoot::onDestroy() { GoalDetermine::EventFinishShoot.remove(this, &Shoot::goalEvent); }

void Shoot::goalEvent(bool, Area) {
    // Ends pointer reading and the upkeep of forward speed in update(); the other flag ends
    // steering.
    _isShooting = false;
    _canControlBall = false;
}

void Shoot::reset() {
    float rx = Random::range(_distanceMinX, _distanceMaxX);
    float rz = Random::range(_distanceMinZ, _distanceMaxZ);
    // The ranges are distances from the goal, while the pitch lies at negative z. A draw of 3 and
    // 20 puts the ball at x = -3, z = -20.
    reset(-rx, -rz);
    Log::info("we have reset ball position");
    spawnKicker();
}

void Shoot::spawnKicker() {
    ShootAI* ai = ShootAI::shareAI.get();
    if (!ai) return;
    positionForPlayer = ai->playerPosition2;
    // The old kicker goes before the new one is certain. If none can be made, playerInstantiated
    // stays null, and the animation calls check for that.
    if (playerInstantiated) engine().destroy(*playerInstantiated);
    playerInstantiated = nullptr;

    // A one-time choice from the menu wins over the stored one, provided the menu still exists.
    int index = menumanager::playerSelectedOnceGP && menumanager::instance
                    ? menumanager::instance->playerSelectOnce
                    : prefs().getInt(keys::kPlayer);
    if (index < 0 || index >= int(ai->playerToShoot.size())) {
        // A hand-edited store can hold any number; play with the first kicker rather than crash.
        Log::warning(format("kicker {0} does not exist; using kicker 0", index));
        index = 0;
    }
    // Index 0 is no more valid than any other when the list is empty, hence this second check.
    if (ai->playerToShoot.empty() || !positionForPlayer) return;
    SceneObject* kicker = engine().instantiate(ai->playerToShoot[size_t(index)],
                                               positionForPlayer->position(), Quat(1, 0, 0, 0));
    if (!kicker) return;
    playerInstantiated = kicker->ref();
    if (_ballParent) kicker->transform().lookAt(_ballParent->position(), Vec3(0, 1, 0));
}

// Prepares a turn with the ball at a given spot. It can be called without the random overload, in
// which case the kicker stays as he is.
void Shoot::reset(float x, float z) {
    Log::info(format("<color=#c3ff55>Reset Ball Pos, x = {0}, z = {1}</color>", x, z));
    if (_effect) _effect->time = 0; // clears the trail so the jump leaves no streak
    invoke("enableEffect", 0.1f);

    // Kept so that stopBallOnSpot() can return the ball here later in the turn.
    _ballPostitionX = x;
    EventChangeBallX(x);
    _ballPostitionZ = z;
    EventChangeBallZ(z);

    _isShoot = false;
    _isShooting = true;
    _canControlBall = true;

    if (_ball) {
        // Speed and spin left over from the last shot would otherwise carry the ball off its new
        // spot.
        _ball->setVelocity(Vec3(0));
        _ball->setAngularVelocity(Vec3(0));
    }
    _cachedTrans->setLocalEulerAngles(Vec3(0));

    if (_ballParent) {
        Vec3 n = normalizedOrZero(Vec3(-x, 0, -z));
        // Turns the parent's forward axis towards the origin, so local x is sideways and local z
        // is towards goal. atan2 measures from the x axis and yaw from the z axis, hence the 90
        // minus: a ball at (0, -20) gives 90 - 90 = 0, one at (-20, -20) gives 90 - 45 = 45
        // degrees.
        float yaw = std::atan2(n.z, n.x) * -kRad2Deg + 90.0f;
        _ballParent->setLocalEulerAngles(Vec3(0, yaw, 0));
    }
    _cachedTrans->setPosition(Vec3(x, kBallHeight, z));

    if (_ballTarget) {
        Vec3 p = _ballTarget->position();
        _ballTarget->setPosition(Vec3(0, p.y, p.z));
    }

    float dist = std::abs(_cachedTrans->localPosition().z);
    float range = _distanceMaxZ - _distanceMinZ;
    // Equal ends (corner, penalty): the fraction is a step, and exactly at the end it is the far end.
    float t = range > 0 ? (dist - _distanceMinZ) / range : (dist >= _distanceMinZ ? 1.0f : 0.0f);
    t = glm::clamp(t, 0.0f, 1.0f);
    // The farther the spot, the faster the kick. With ends of 16 and 32, a ball 24 away has t =
    // 0.5 and gets the speed midway between _speedMin and _speedMax; spots outside the ends get
    // the nearer limit.
    _zVelocity = _speedMin + (_speedMax - _speedMin) * t;

    EventChangeSpeedZ(_zVelocity);
    // Raised last, so listeners find the ball placed, the flags cleared and the speed set.
    EventDidPrepareNewTurn();
}

// Puts the ball back without starting a new turn: no flag changes and no event is raised.
void Shoot::stopBallOnSpot() {
    if (_ball) {
        _ball->setVelocity(Vec3(0));
        _ball->setAngularVelocity(Vec3(0));
    }
    _cachedTrans->setPosition(Vec3(_ballPostitionX, kBallHeight, _ballPostitionZ));
}

void Shoot::enableEffect() {
    if (_effect) _effect->time = 1;
}

void Shoot::enableTouch() { _enableTouch = true; }

void Shoot::disableTouch() { startRoutine(disableTouchAtEndOfFrame()); }

Routine Shoot::disableTouchAtEndOfFrame() {
    // Touch stays enabled for the rest of this frame, so code still to run in it sees the old
    // state.
    co_await endOfFrame();
    _enableTouch = false;
}

void Shoot::calculateFactors() {
    screenHeight = float(screen().height());
    screenWidth = float(screen().width());
    // Dividing by the screen size makes a drag over the same share of the screen count the same on
    // any display. Likewise minDistance is 100 pixels on a height of 960 and 200 on 1920.
    factorUp = factorUpConstant / screenHeight;
    factorDown = factorDownConstant / screenHeight;
    minDistance = screenHeight * 100.0f / 960.0f;
    factorLeftRight = factorLeftRightConstant / screenWidth;
    Log::info("Orientation : " + std::string(Screen::orientationName(orientation)) +
              "\t Screen height = " + toText(screenHeight) + "\t Screen width = " + toText(screenWidth) +
              "\t factorUp = " + toText(factorUp) + "\t factorDown = " + toText(factorDown) +
              "\t factorLeftRight = " + toText(factorLeftRight) + "\t minDistance = " + toText(minDistance));
}

void Shoot::lateUpdate() {
    // screenHeight is the height at the last calculation, so this runs once per change of height.
    if (screenHeight != float(screen().height())) {
        orientation = screen().orientation();
        calculateFactors();
        if (alive(CameraManager::share)) CameraManager::share->screenChanged();
    }
}

void Shoot::fixedUpdate() {
    if (!_ballShadow) return;
    Vec3 p = _cachedTrans->position();
    // Fixed just above the pitch, whatever the ball's height, so the shadow does not rise with it.
    _ballShadow->setPosition(Vec3(p.x, 0.015f, p.z));
}

Animator* Shoot::kickerAnimator() const {
    // Looked up on every call because reset() replaces the kicker.
    return playerInstantiated ? playerInstantiated->getComponentInChildren<Animator>() : nullptr;
}

void Shoot::setKickerShooting(bool shooting) {
    if (Animator* anim = kickerAnimator()) anim->setBool("shoot", shooting);
}

void Shoot::update() {
    // A pause, whoever made it, is a time scale of 0. Nothing the pointer does then is a swipe,
    // and a press held through it is not one either.
    const bool paused = time().timeScale() == 0;
    if (paused && !_paused) {
        // Counted once per pause, on its first frame. delayedLaunch() compares the count before
        // and after its wait, which also catches a pause that began and ended in between.
        ++_pauses;
        if (_swipe.flick > 0 && !_swipe.settled()) _swipe.outcome = SwipeRecord::Outcome::Paused;
    }
    _paused = paused;
    if (paused) _pressLive = false;

    if (!_isShooting) {
        // Not read; the read-out still answers "why did nothing happen".
        if (_enableTouch && !_isInTutorial && !paused && input().getMouseButtonDown(0)) {
            beginFlick(input().mousePosition());
            _press = Press::None;
            _swipe.held = false;
            _swipe.outcome = SwipeRecord::Outcome::TurnOver;
        }
        // Also skips the velocity code at the end, so once the turn is over physics alone moves
        // the ball.
        return;
    }

    if (_enableTouch && !_isInTutorial && !paused) {
        if (input().getMouseButtonDown(0)) {
            _curPos = _prePos = beginPos = input().mousePosition();
            _pressLive = true;
            notePress(beginPos);
        } else if (_pressLive && input().getMouseButton(0)) {
            Vec3 p = input().mousePosition();
            if (sqrMagnitude(_curPos - p) >= kSamePointSqr) {
                _prePos = _curPos;
                _curPos = p;
                float len = glm::length(p - beginPos);
                float dy = p.y - beginPos.y;
                // Too short so far. A drag that shrinks back under the limit also cancels the
                // kicker's run-up, though launches already started still come due.
                if (len < minDistance) {
                    setKickerShooting(false);
                    noteRead(p, len, dy, false);
                } else if (len > minDistance && dy > 0) {
                    setKickerShooting(true);
                    // Every further movement past the limit starts another one. The first to be
                    // accepted kicks; those after it find _isShoot set and steer the ball, which
                    // is how the rest of the drag bends the shot.
                    startRoutine(delayedLaunch());
                    noteRead(p, len, dy, true);
                } else {
                    setKickerShooting(false);
                    noteRead(p, len, dy, false);
                }
            }
        } else if (!input().getMouseButton(0) && _press != Press::None) {
            // Runs once per press, as _press is cleared here. With launches still pending the
            // verdict is left to the last of them in delayedLaunch().
            const bool flick = _press == Press::Flick;
            _press = Press::None;
            _swipe.held = false;
            if (flick && _pendingLaunches == 0) settleUntaken();
        }
    }

    if (_isShoot && _ball && _ballParent) {
        Vec3 v = _ballParent->inverseTransformDirection(_ball->velocity());
        // Restores the speed towards goal every frame, leaving the sideways and vertical parts to
        // steering and physics.
        v.z = _zVelocity;
        _ball->setVelocity(_ballParent->transformDirection(v));
    }
}

// Waits while the kicker runs up, then acts on where the pointer is at that moment, not where it
// was when the drag crossed the limit.
Routine Shoot::delayedLaunch() {
    const int pauses = _pauses;
    ++_pendingLaunches;
    co_await waitSeconds(0.35f);
    --_pendingLaunches;
    setKickerShooting(false);
    // After a pause the pointer has been about other things (the pause control, most likely).
    if (pauses == _pauses) mouseMove(input().mousePosition());
    // Only the last launch due may give up on the kick; an earlier refusal can still be followed
    // by a success.
    if (!_isShoot && _pendingLaunches == 0) backOffKicker();
    if (_pendingLaunches == 0 && !_swipe.held) settleUntaken();
}

float Shoot::swipeGain() const {
    // Stored as a percentage: 100 gives a gain of 1.
    return float(keys::ranged(prefs(), keys::kSwipeSensitivity, Accessibility::kMinSensitivity,
                              Accessibility::kMaxSensitivity, Accessibility{}.swipeSensitivity)) /
           100.0f;
}

void Shoot::beginFlick(Vec3 pos) {
    // The count outlives the cleared record; 0 means no flick has been read yet.
    const int flick = _swipe.flick + 1;
    _swipe = SwipeRecord{};
    _swipe.flick = flick;
    _swipe.held = true;
    _swipe.minDistance = minDistance;
    _swipe.controlLimit = _ballControlLimit;
    _swipe.gain = swipeGain();
    _swipe.samples.push_back(Vec2(pos));
    _press = Press::Flick;
}

void Shoot::notePress(Vec3 pos) {
    // A press in flight steers the shot the read-out shows; only one before the kick is a new flick.
    if (_isShoot) {
        _press = Press::Bend;
        // Each new steering press replaces the points of the one before.
        _swipe.bendSamples.assign(1, Vec2(pos));
    } else {
        beginFlick(pos);
    }
}

void Shoot::noteRead(Vec3 p, float length, float rise, bool crossing) {
    if (_press == Press::Bend) {
        if (_swipe.bendSamples.size() < kMaxSamples) _swipe.bendSamples.push_back(Vec2(p));
        return;
    }
    if (_press != Press::Flick || _swipe.settled()) return;
    if (_swipe.samples.size() < kMaxSamples) _swipe.samples.push_back(Vec2(p));
    // Index of the first sample past the limit: with the press and three moves stored, the third
    // move is index 3.
    if (crossing && _swipe.crossing < 0) _swipe.crossing = int(_swipe.samples.size()) - 1;
    if (length > _swipe.longest) {
        // The rise is kept with the length it belongs to, so settleUntaken() describes one real
        // point of the drag.
        _swipe.longest = length;
        _swipe.longestRise = rise;
    }
}

void Shoot::refuse(SwipeRecord::Outcome why, float length, float rise) {
    if (_swipe.flick == 0 || _swipe.settled()) return;
    // Noted, not final: a later launch of the same flick may still succeed. settleUntaken() makes
    // it the outcome if none does.
    _swipe.lastRefusal = why;
    _swipe.length = length;
    _swipe.rise = rise;
}

// Gives a flick that never launched its final reason. A refusal by mouseMove() comes first, as it
// names the exact check that failed; the shape of the drag is used only when there was none.
void Shoot::settleUntaken() {
    using O = SwipeRecord::Outcome;
    SwipeRecord& r = _swipe;
    if (r.flick == 0 || r.settled()) return;
    if (r.lastRefusal != O::Reading) {
        r.outcome = r.lastRefusal;
    } else if (r.crossing >= 0) {
        // A lift always reads past the finger's last point (the input follows it through), so a
        // launch still due when the finger lifted has launched or refused: this one was held.
        r.outcome = O::HeldTooLong;
    } else if (r.samples.size() <= 1) {
        r.outcome = O::ReleasedWithoutMoving;
    } else {
        r.length = r.longest;
        r.rise = r.longestRise;
        // A drag that got past the limit without a crossing was never above its start while out
        // there, so direction was the trouble and not length.
        r.outcome = r.longest > r.minDistance ? O::NotUpward : O::TooShort;
    }
}

void Shoot::backOffKicker() {
    // The run-up has brought the foot to the ball but the ball stays: rather than swing through
    // it, the kicker goes back the way he came, so the player sees the flick was not taken.
    Animator* anim = kickerAnimator();
    // Only a kicker fully in his kick can be turned back; in a blend or another state there is no
    // single pose to return from.
    if (!anim || !anim->hasParameter("backOff") || anim->isInTransition() ||
        anim->currentStateName() != "kick")
        return;
    const float t = anim->currentNormalizedTime();
    anim->setBool("backOff", true);
    if (!anim->play("back off", 0, t)) return;
    // Going back takes as long as the part already played: 0.4 of a 1.5 s clip needs 0.6 s.
    startRoutine(endBackOff(t * anim->currentStateLength()));
}

Routine Shoot::endBackOff(float seconds) {
    co_await waitSeconds(seconds);
    // The kicker may have been replaced during the wait, so the animator is fetched again.
    if (Animator* anim = kickerAnimator()) anim->setBool("backOff", false);
}

// Starts a press at a given position just as a pointer press in update() does, but without
// checking whether touch is enabled.
void Shoot::mouseBegin(Vec3 pos) {
    _curPos = _prePos = beginPos = pos;
    _pressLive = true;
    notePress(pos);
}

void Shoot::mouseEnd() {}

// Before the kick this tries to launch, measuring from the press to this point; after it, the step
// since the last point steers the ball.
void Shoot::mouseMove(Vec3 pos) {
    // update() has already stored the finger's last point, so a finger held still ends here with
    // neither launch nor refusal, which settleUntaken() reports as held too long.
    if (sqrMagnitude(_curPos - pos) < kSamePointSqr) return;
    _prePos = _curPos;
    _curPos = pos;

    if (_isShoot) {
        Log::info("player is not shooting this time");
        if (!_canControlBall) return;
        // The ball flies from negative z towards 0, so steering ends _ballControlLimit metres
        // short of the goal line's z = 0 and stays off until the next reset.
        if (_cachedTrans->position().z >= -_ballControlLimit) {
            _canControlBall = false;
            _swipe.bendRefused = true;
            return;
        }
        float dx = _curPos.x - _prePos.x;
        float dy = _curPos.y - _prePos.y;
        if (!_ball || !_ballParent) return;
        // The sensitivity scales the gains themselves, so that at 1 every product is as it was.
        const float gain = swipeGain();
        const float sideGain = factorLeftRight * gain;
        Vec3 v = _ballParent->inverseTransformDirection(_ball->velocity());
        const float addSide = dx * sideGain * factorLeftRightMultiply;
        const float addLift = dy > 0 ? dy * (factorUp * gain) : dy * (factorDown * gain);
        v.x += addSide;
        // Added to the present velocity rather than replacing it, so successive steps build up the
        // bend.
        v.y += addLift;
        _ball->setVelocity(_ballParent->transformDirection(v));
        Vec3 w = _ball->angularVelocity();
        w.y += dx * sideGain;
        _ball->setAngularVelocity(w);
        ++_swipe.bends;
        _swipe.bendSide += addSide;
        _swipe.bendLift += addLift;
        return;
    }

    // The kick point is mostly where the finger lifted, which the per-frame reading never sees.
    if (_swipe.flick > 0 && !_swipe.settled() && _swipe.samples.size() < kMaxSamples)
        _swipe.samples.push_back(Vec2(pos));
    float dy = pos.y - beginPos.y;
    const float len = glm::length(pos - beginPos);
    // Written this way round so that a level drag and a NaN are refused too. Direction is checked
    // before length, so a short downward drag is reported as not upward.
    if (!(dy > 0)) return refuse(SwipeRecord::Outcome::NotUpward, len, dy);
    if (len < minDistance) return refuse(SwipeRecord::Outcome::TooShort, len, dy);

    Log::info("player is shooting");
    if (!_mainCam) return refuse(SwipeRecord::Outcome::AimedAtNothing, len, dy);
    Ray ray = _mainCam->screenPointToRay(_curPos);
    // The kick needs a point in the scene to aim at; a ray that meets nothing within range gives
    // no direction.
    if (!physics().raycast(ray, kLaunchRayLength, _hit))
        return refuse(SwipeRecord::Outcome::AimedAtNothing, len, dy);
    if (_hit.gameObject() && _hit.gameObject()->compareTag("Ball"))
        return refuse(SwipeRecord::Outcome::OverTheBall, len, dy);

    // From here on, launches still pending steer this shot instead of kicking again.
    _isShoot = true;

    Vec3 h = _hit.point;
    // The aim point is dropped to the ground and seen from the ball, so only its direction over
    // the pitch matters and not its height.
    Vec3 l = _cachedTrans->inverseTransformPoint(Vec3(h.x, 0, h.z));
    Vec3 n = normalizedOrZero(l);
    float a = std::atan2(n.z, n.x);
    // This is local x over local z, the sideways share of the forward speed. A point 3 to the side
    // and 10 ahead gives 0.3, so at a forward speed of 20 the ball gets 6 sideways.
    float e = std::tan((a * -kRad2Deg + 90.0f) * kDeg2Rad);
    // Level with the ball the ratio is unbounded; keep the kick playable.
    if (!std::isfinite(e)) e = 0;
    e = glm::clamp(e, -kMaxAimRatio, kMaxAimRatio);

    const float lift = dy * (factorUp * swipeGain());
    if (_ball && _ballParent) {
        // Drag length sets only the lift; the forward speed comes from the ball's distance, as
        // worked out in reset().
        _ball->setVelocity(_ballParent->transformDirection(Vec3(_zVelocity * e, lift, _zVelocity)));
        _ball->setAngularVelocity(Vec3(0, _zVelocity * e, 0));
    }
    _swipe.outcome = SwipeRecord::Outcome::Launched;
    _swipe.aimPoint = Vec2(_curPos);
    _swipe.hitPoint = h;
    _swipe.length = len;
    _swipe.rise = dy;
    _swipe.lift = lift;
    _swipe.side = _zVelocity * e;
    _swipe.forward = _zVelocity;
    _swipe.aimDegrees = std::atan(e) * kRad2Deg;
    _swipe.gain = swipeGain();

    // Raised once velocity, flags and read-out are complete, so listeners see the finished kick.
    EventShoot();
    Log::info("shoot ");

    if (currentGameMode(prefs()).shotCost == ShotCost::Kick) startRoutine(takeShotAfterKick());
}

Routine Shoot::takeShotAfterKick() {
    co_await waitSeconds(2.5f);
    // The game may have ended during the wait, so the instance is checked now and not at the kick.
    if (GamePlay::instance) GamePlay::instance->totalShots -= 1;
}

void Shoot::onCollisionEnter(const Collision& collision) {
    const std::string& tag = collision.tag();
    if (tag == "Player" || tag == "Obstacle" || tag == "Net" || tag == "Wall") {
        // Stops update() from restoring the forward speed, which would push the ball on through
        // whatever it hit. Other tags leave the turn open.
        _isShooting = false;
        // The net takes two thirds of the speed: 21 m/s becomes 7.
        if (tag == "Net" && _ball) _ball->setVelocity(_ball->velocity() / 3.0f);
    }
    EventOnCollisionEnter(collision);
}

void Shoot::describe(Fields& f) {
    f.field("playerInstantiated", &Shoot::playerInstantiated);
    f.field("_ballControlLimit", &Shoot::_ballControlLimit);
    f.field("_ballTarget", &Shoot::_ballTarget);
    f.field("minDistance", &Shoot::minDistance);
    f.field("_ball", &Shoot::_ball);
    f.field("factorUp", &Shoot::factorUp);
    f.field("factorDown", &Shoot::factorDown);
    f.field("factorLeftRight", &Shoot::factorLeftRight);
    f.field("factorLeftRightMultiply", &Shoot::factorLeftRightMultiply);
    f.field("_zVelocity", &Shoot::_zVelocity);
    f.field("factorUpConstant", &Shoot::factorUpConstant);
    f.field("factorDownConstant", &Shoot::factorDownConstant);
    f.field("factorLeftRightConstant", &Shoot::factorLeftRightConstant);
    f.field("_ballShadow", &Shoot::_ballShadow);
    f.field("_speedMin", &Shoot::_speedMin);
    f.field("_speedMax", &Shoot::_speedMax);
    f.field("_distanceMinZ", &Shoot::_distanceMinZ);
    f.field("_distanceMaxZ", &Shoot::_distanceMaxZ);
    f.field("_distanceMinX", &Shoot::_distanceMinX);
    f.field("_distanceMaxX", &Shoot::_distanceMaxX);
    f.field("_enableTouch", &Shoot::_enableTouch);
    f.field("_isInTutorial", &Shoot::_isInTutorial);
    f.field("_effect", &Shoot::_effect);
    // reset() asks for this method by the same string, so the two must change together.
    f.method("enableEffect", &Shoot::enableEffect);
    f.method("enableTouch", &Shoot::enableTouch);
    f.method("disableTouch", &Shoot::disableTouch);
}

} // namespace topbin
