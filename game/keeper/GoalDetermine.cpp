/*
 * Judges a shot frame by frame. eventShoot(), run by Shoot::EventShoot, clears the timers and
 * opens judging; update() then compares the ball with the frame points and ends in goal(),
 * missWithPenalty() or a plain miss, each of which closes _goalCheck before raising
 * EventFinishShoot. Between kick and result, hitPole() may record a post touch, which goal()
 * prefers over the ball's position when it names the area. A goal also starts tweens for the
 * marker and the high-score areas, and these run on after judging has ended.
 */
#include "game/keeper/GoalDetermine.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "engine/tween/Tween.h"
#include "game/common/GameModes.h"
#include "game/flow/GamePlay.h"
#include "game/shot/Shoot.h"

#include <cmath>

namespace topbin {
namespace {
constexpr float kMissAfter = 1.0f;            ///< seconds each miss rule waits
constexpr float kLongestShot = 10.0f;         ///< seconds: no shot is judged longer than this
constexpr float kFlashAlpha = 50.0f / 255.0f; ///< starting alpha of the high-score flash
} // namespace

void GoalDetermine::awake() {
    // Set this early because GoalKeeper::placeGK() reaches the posts through share and gives up
    // without it.
    share = std::static_pointer_cast<GoalDetermine>(shared());
    if (_goalSuccessMarker) _goalSuccessMarker->setActive(false);
}

void GoalDetermine::start() {
    // Without a ball here update() returns at its first test, so no shot is judged, not even by
    // the time limit.
    if (alive(Shoot::share) && Shoot::share->_ball) _ball = Shoot::share->_ball->gameObject().transformRef();
    Shoot::EventShoot.add(this, &GoalDetermine::eventShoot);
}

void GoalDetermine::onDestroy() { Shoot::EventShoot.remove(this, &GoalDetermine::eventShoot); }

// Seeds _posCur with the kick spot, because update() copies it into _posPrev: otherwise the first
// frame would be compared with where the last shot ended. Clearing _poleArea keeps a post touch of
// the last shot from naming the area of this one.
void GoalDetermine::eventShoot() {
    _count1 = _count2 = _count3 = _judged = 0;
    _goalCheck = true;
    if (_ball) _posCur = _posPrev = _ball->position();
    _poleArea = Area::None;
}

// Raises no result. The timers keep their values until eventShoot() clears them.
void GoalDetermine::reset() { _goalCheck = false; }

// A later touch in the same shot replaces the earlier one, so goal() sees the last post hit.
// Touches outside judging are dropped.
void GoalDetermine::hitPole(Area poleArea, Vec3 contactPoint) {
    if (!_goalCheck) return;
    _contactPointWithPole = contactPoint;
    _poleArea = poleArea;
}

// The rules run in a fixed order and the first that applies ends the frame: lost ball or time
// limit, beyond the goal line, not advancing, then drifting wide. If a frame point is missing,
// none of them runs.
void GoalDetermine::update() {
    if (!_goalCheck || !_ball || !_pointDown || !_pointBack || !_pointLeft || !_pointRight || !_pointUp)
        return;
    const float dt = time().deltaTime();
    float sqrSpeed = 0;
    if (alive(Shoot::share) && Shoot::share->_ball) sqrSpeed = sqrMagnitude(Shoot::share->_ball->velocity());

    _posPrev = _posCur;
    _posCur = _ball->position();

    // No rule below decides on a ball that is not a number, or one that never settles.
    _judged += dt;
    // Comparisons with NaN are false, so a NaN z would pass both z tests below without adding to
    // either timer. An infinite position or speed counts as lost too.
    const bool lost = !std::isfinite(_posCur.x) || !std::isfinite(_posCur.y) || !std::isfinite(_posCur.z) ||
                      !std::isfinite(sqrSpeed);
    if (lost || _judged > kLongestShot) {
        Log::warning(lost
                         ? "the ball left the world (its position or speed is not a number): a miss"
                         : "the shot was judged for " + toText(kLongestShot) + " s without a result: a miss");
        missWithPenalty();
        if (lost && alive(Shoot::share)) Shoot::share->stopBallOnSpot();
        return;
    }

    if (_posCur.z >= _pointDown->position().z) {
        // Tests the ball's position as a point, without its radius. The sides, the crossbar and
        // the ground at y = 0 are exclusive, while the goal line and the back of the net still
        // count as inside.
        bool inside = _posCur.z <= _pointBack->position().z && _pointLeft->position().x < _posCur.x &&
                      _posCur.x < _pointRight->position().x && _posCur.y < _pointUp->position().y &&
                      _posCur.y > 0;
        if (inside) {
            goal();
            return;
        }
        // Beyond the line outside the frame; the time adds up even if the ball comes back.
        _count1 += dt;
        if (_count1 > kMissAfter) missWithPenalty();
        return;
    }

    // The ball has stopped or is rolling back. A single frame of advance clears _count2 below, so
    // a slow ball that keeps gaining z is left to the next rule.
    if (_posCur.z <= _posPrev.z) {
        _count2 += dt;
        if (_count2 > kMissAfter) missWithPenalty();
        return;
    }

    _count2 = 0;
    // The tolerance around x = 0 is picked by squared speed: a speed of 0.5 gives 0.25 and so 0, a
    // speed of 1.2 gives 1.44 and so 4, a speed of 1.5 gives 2.25 and so 10.
    _distance = sqrSpeed < 0.3f ? 0.0f : (sqrSpeed < 2.0f ? 4.0f : 10.0f);
    if (std::abs(_posCur.x) <= _distance) {
        _count3 = 0;
        return;
    }
    // Outside the tolerance, time runs while the ball moves further from the centre or hardly
    // moves at all. One frame of coming back at speed clears it.
    if (std::abs(_posCur.x) > std::abs(_posPrev.x) || sqrSpeed < 0.3f) {
        _count3 += dt;
        if (_count3 > kMissAfter) {
            // This miss does not go through missWithPenalty(), so totalShots is not charged and
            // goalScored keeps its value.
            _goalCheck = false;
            if (EventFinishShoot.hasListeners()) EventFinishShoot(false, Area::None);
        }
    } else {
        _count3 = 0;
    }
}

// The order decides where boxes overlap: a point in both the top and the left corner box is
// reported as Top. Areas without a renderer are skipped, and a point in no box is Normal.
Area GoalDetermine::areaOf(const Vec3& p) const {
    const std::pair<const Ref<MeshRenderer>*, Area> order[] = {{&_areaTop, Area::Top},
                                                               {&_areaLeft, Area::Left},
                                                               {&_areaRight, Area::Right},
                                                               {&_areaCornerLeft, Area::CornerLeft},
                                                               {&_areaCornerRight, Area::CornerRight}};
    for (auto& [renderer, area] : order)
        if (*renderer && (*renderer)->bounds().contains(p)) return area;
    return Area::Normal;
}

void GoalDetermine::goal() {
    _count1 = 0;
    // Judging closes before the event is raised, so a handler that starts a new shot is not
    // switched off afterwards.
    _goalCheck = false;

    Area area;
    Vec3 markerAt;
    if (_poleArea != Area::None) {
        // Any post touch scores as the corner, whichever post it was.
        area = Area::CornerLeft;
        markerAt = _contactPointWithPole;
    } else {
        markerAt = _posCur;
        area = areaOf(_posCur);
    }
    setGoalSuccesIcon(area, markerAt);
    // Raised before goalScored, goals and score change; code run by this call must use the
    // arguments, as those members still hold the old values.
    if (EventFinishShoot.hasListeners()) EventFinishShoot(true, area);

    goalScored = true;
    GamePlay* gp = GamePlay::instance.get();
    if (gp) {
        gp->goals += 1;
        gp->score += 20;
    }
    if (gp && currentGameMode(prefs()).randomChallengeTask) {
        // All entries go dark first, so at most one is lit after a goal.
        for (auto& c : gp->ChallengeChanllenges)
            if (c) c->setActive(false);
        int pick = Random::range(0, 5);
        // The draw does not depend on the list's size: with three entries a pick of 3 fails 3 < 3
        // and lights nothing.
        if (pick < int(gp->ChallengeChanllenges.size()) && gp->ChallengeChanllenges[size_t(pick)])
            gp->ChallengeChanllenges[size_t(pick)]->setActive(true);
    }
    Log::info("Goal happen " + std::to_string(gp ? gp->goals : 0));
}

// Ends the shot as a miss. totalShots goes down only in modes where a miss is what costs a shot.
void GoalDetermine::missWithPenalty() {
    _goalCheck = false;
    if (EventFinishShoot.hasListeners()) EventFinishShoot(false, Area::None);
    goalScored = false;
    if (currentGameMode(prefs()).shotCost == ShotCost::Miss && GamePlay::instance)
        GamePlay::instance->totalShots -= 1;
}

// The pointer is borrowed from the renderer, so callers use it at once and do not keep it. It is
// null without a marker or a renderer below it.
Material* GoalDetermine::markerMaterial() const {
    if (!_goalSuccessMarker) return nullptr;
    auto* r = _goalSuccessMarker->getComponentInChildren<MeshRenderer>(true);
    return r ? &r->sharedMaterial() : nullptr;
}

void GoalDetermine::setGoalSuccesIcon(Area area, Vec3 position) {
    if (_goalSuccessMarker) {
        SceneObject& marker = *_goalSuccessMarker;
        marker.setActive(true);
        marker.transform().setPosition(position);
        if (_matCenter) _matCenter->mainTexture = isCriticalArea(area) ? _centerCritical : _centerNormal;
        marker.transform().setLocalScale(Vec3(0.6f, 0.6f, 1));
        // Growing takes 1 s, as long as the two alpha tweens together (0.5 s up, then 0.5 s down
        // in complete1()), so the marker is hidden just as it has faded out.
        Tween::scale(marker.transform(), Vec3(0.9f, 0.9f, 1), 1.0f).ease(Ease::Linear).onComplete([this] {
            animationFinished();
        });
        // The last fade left the alpha at 0; setting it here makes the marker visible before the
        // first tween update.
        onUpdateColor(0.5f);
        Tween::value(gameObject(), 0.5f, 1.0f, 0.5f)
            .ease(Ease::InCubic)
            .onUpdate([this](float v) { onUpdateColor(v); })
            .onComplete([this] { complete1(); });
    }
    flashingHighScoreAreas();
}

// Reads the colour, changes only its alpha and writes it back, so the tint itself is kept.
void GoalDetermine::onUpdateColor(float val) {
    if (Material* m = markerMaterial()) {
        Color c = m->getColor("_TintColor");
        c.a = val;
        m->setColor("_TintColor", c);
    }
}

void GoalDetermine::complete1() {
    Tween::value(gameObject(), 1.0f, 0.0f, 0.5f).ease(Ease::OutCubic).onUpdate([this](float v) {
        onUpdateColor(v);
    });
}

void GoalDetermine::animationFinished() {
    if (_goalSuccessMarker) _goalSuccessMarker->setActive(false);
}

static void setTintAlpha(const Ref<MeshRenderer>& r, float alpha) {
    if (!r) return;
    Material& m = r->sharedMaterial();
    Color c = m.getColor("_TintColor");
    c.a = alpha;
    m.setColor("_TintColor", c);
}

void GoalDetermine::flashingHighScoreAreas() {
    for (auto* r : {&_effectTop, &_effectLeft, &_effectRight, &_effectCornerLeft, &_effectCornerRight})
        if (*r) (*r)->setEnabled(true);
    setTintAlpha(_effectTop, kFlashAlpha);
    setTintAlpha(_effectCornerLeft, kFlashAlpha);
    // The flash holds for 0.5 s and fades for 1.5 s, so completeFlashing() turns the effects off 2
    // s after the goal.
    Tween::value(gameObject(), kFlashAlpha, 0.0f, 1.5f)
        .delay(0.5f)
        .ease(Ease::Linear)
        .onUpdate([this](float v) { onUpdateFlashing(v); })
        .onComplete([this] { completeFlashing(); });
}

void GoalDetermine::onUpdateFlashing(float val) {
    setTintAlpha(_effectTop, val);
    setTintAlpha(_effectCornerLeft, kFlashAlpha);
}

void GoalDetermine::completeFlashing() {
    for (auto* r : {&_effectTop, &_effectLeft, &_effectRight, &_effectCornerLeft, &_effectCornerRight})
        if (*r) (*r)->setEnabled(false);
}

void GoalDetermine::describe(Fields& f) {
    f.field("goalScored", &GoalDetermine::goalScored);
    f.field("_goalSuccessMarker", &GoalDetermine::_goalSuccessMarker);
    f.field("_pointLeft", &GoalDetermine::_pointLeft);
    f.field("_pointRight", &GoalDetermine::_pointRight);
    f.field("_pointUp", &GoalDetermine::_pointUp);
    f.field("_pointDown", &GoalDetermine::_pointDown);
    f.field("_pointBack", &GoalDetermine::_pointBack);
    f.field("_areaTop", &GoalDetermine::_areaTop);
    f.field("_areaLeft", &GoalDetermine::_areaLeft);
    f.field("_areaRight", &GoalDetermine::_areaRight);
    f.field("_areaCornerLeft", &GoalDetermine::_areaCornerLeft);
    f.field("_areaCornerRight", &GoalDetermine::_areaCornerRight);
    f.field("_effectTop", &GoalDetermine::_effectTop);
    f.field("_effectLeft", &GoalDetermine::_effectLeft);
    f.field("_effectRight", &GoalDetermine::_effectRight);
    f.field("_effectCornerLeft", &GoalDetermine::_effectCornerLeft);
    f.field("_effectCornerRight", &GoalDetermine::_effectCornerRight);
    // The posts take no part in judging; GoalKeeper::placeGK() reads them to find the keeper's
    // stance.
    f.field("_poleLeft", &GoalDetermine::_poleLeft);
    f.field("_poleRight", &GoalDetermine::_poleRight);
    f.field("_matCenter", &GoalDetermine::_matCenter);
    f.field("_centerNormal", &GoalDetermine::_centerNormal);
    f.field("_centerCritical", &GoalDetermine::_centerCritical);
    f.method("animationFinished", &GoalDetermine::animationFinished);
    f.method("complete1", &GoalDetermine::complete1);
    f.method("completeFlashing", &GoalDetermine::completeFlashing);
}

} // namespace topbin
