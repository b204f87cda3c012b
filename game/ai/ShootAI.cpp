/*
 * Plans an automatic shot as a curved row of points from the goal back to the ball, then bends the
 * moving ball along it by rewriting its velocity. shoot() gets the points from createPath() and
 * leaves _index at the end nearest the ball; steer() counts _index down to 0, the point nearest
 * the goal. Steering needs both _isShooting and _isShootByAI, and the latter is cleared by a reset
 * or when the path runs out. When the user is to shoot, update() may hand the frame to
 * Shoot::update() instead.
 */
#include "game/ai/ShootAI.h"

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Bezier.h"
#include "game/ai/MyMultiSelection.h"
#include "game/keeper/GoalKeeperHorizontalFly.h"
#include "game/shot/Wall.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace topbin {
namespace {

constexpr float kEndLimitX = 3.45f;   ///< metres: the end point stays inside the posts
constexpr float kEndNearPostX = 3.4f; ///< metres: where the bend towards that side is narrowest
constexpr float kBendAllowance = 3.5f;
constexpr float kFullBendBeyondZ = 32; ///< metres from the goal line
// Together these map 16.5 m to 0 and 32 m to 1 on _animationCurve. The far end equals
// kFullBendBeyondZ, so the three values have to change together.
constexpr float kCurveNearZ = 16.5f, kCurveSpanZ = 15.5f;
constexpr float kLastTargetZ = -3;
constexpr int kSlices = 10;
constexpr float kMarkerRadius = 0.09f;
const Color kMarkerColour{1.0f, 0.55f, 0.1f, 1.0f};

DataShootAI lerpRow(const DataShootAI& a, const DataShootAI& b, float u) {
    auto l = [u](float x, float y) { return x + (y - x) * u; };
    return {l(a._distance, b._distance),
            l(a._yMid_Min, b._yMid_Min),
            l(a._yEnd_Min_When_Mid_Min, b._yEnd_Min_When_Mid_Min),
            l(a._yEnd_Max_When_Mid_Min, b._yEnd_Max_When_Mid_Min),
            l(a._yMid_Max, b._yMid_Max),
            l(a._yEnd_Min_When_Mid_Max, b._yEnd_Min_When_Mid_Max),
            l(a._yEnd_Max_When_Mid_Max, b._yEnd_Max_When_Mid_Max)};
}

} // namespace

// Rows must rise by distance with no two alike: createPath() stops at the first row far enough out
// and divides by the gap between neighbours.
ShootAI::ShootAI()
    : _animationCurve({{0, 0.3f}, {1, 1}}, true), dataShootAI{{{16.5f, 2.6f, 2.1f, 2.4f, 4.3f, 0.145f, 0.76f},
                                                               {19, 2.8f, 2.2f, 2.4f, 4.3f, 0.145f, 1.5f},
                                                               {21, 2.8f, 2.2f, 2.4f, 4.3f, 0.145f, 1.8f},
                                                               {23, 2.8f, 2.3f, 2.55f, 4.3f, 0.145f, 2.2f},
                                                               {27, 3.0f, 1.8f, 2.6f, 4.3f, 0.145f, 2.6f},
                                                               {35, 3.2f, 1.6f, 2.8f, 4.3f, 0.145f, 2.8f}}} {}

void ShootAI::awake() {
    shareAI = std::static_pointer_cast<ShootAI>(shared());
    Shoot::awake();
    _ballPath.clear();
    _shootDirection = Direction::Both;
}

void ShootAI::start() {
    Shoot::start();
    _isShootByAI = false;
    _multiSelection = gameObject().getComponentShared<MyMultiSelection>();
    // placeMarkers() destroys whatever the list holds, so objects the scene put there are taken
    // out first.
    if (_multiSelection) _multiSelection->_gos.clear();
}

void ShootAI::goalEvent(bool, Area) {
    // Clearing this is enough to end the steering, as update() checks it before calling steer().
    _isShooting = false;
    _canControlBall = false;
}

void ShootAI::reset() {
    Shoot::reset();
    _isShootByAI = false;
}

void ShootAI::reset(float x, float z) {
    Shoot::reset(x, z);
    _isShootByAI = false;
}

void ShootAI::shoot() { shoot(_shootDirection, _curveLevel, _difficulty); }

void ShootAI::shoot(Direction shootDirection, float curveLevel, float difficulty) {
    const Vec3 ball = _cachedTrans->position();
    // Every sample of the curve lies between the ball and the goal line: with the ball inside
    // the control limit none is left to steer at, so there is no automatic shot at all.
    if (-ball.z <= _ballControlLimit) {
        Log::warning(format("no automatic shot: the ball at z = {0} is within the control limit of {1} m",
                            ball.z, _ballControlLimit));
        return;
    }
    // Raised only past the limit check, so listeners hear nothing of a refused shot.
    EventShoot();
    _isShootByAI = true;
    _ballPath.clear();
    _ballPath = createPath(shootDirection, curveLevel, difficulty, ball);
    // The path runs from goal to ball, so its last point is the first to steer at. An empty path
    // gives -1, and the automatic flag is dropped again.
    _index = int(_ballPath.size()) - 1;
    if (_ballPath.empty()) _isShootByAI = false;
    placeMarkers();
}

void ShootAI::placeMarkers() {
    MyMultiSelection* holder = _multiSelection.get();
    if (!holder) return;
    holder->count = int(_ballPath.size());
    for (const auto& go : holder->_gos)
        if (go) engine().destroy(*go);
    holder->_gos.clear();
    for (const Vec3& p : _ballPath) {
        SceneObject& marker = engine().createObject("PathMarker");
        marker.transform().setPosition(p);
        auto& mesh = marker.addComponent<MeshRenderer>();
        mesh.mesh = MeshKind::Sphere;
        mesh.radius = kMarkerRadius;
        // Unlit: a marker reads the same from every side, against grass, sky and stands.
        mesh.material().setShader("Unlit/Tint");
        mesh.material().color = kMarkerColour;
        mesh.material().setColor("_TintColor", kMarkerColour);
        // New markers take the holder's current setting, so a shot taken while they are hidden
        // shows none.
        marker.setActive(holder->visible());
        holder->_gos.push_back(marker.ref());
    }
}

std::vector<Vec3> ShootAI::createPath(Direction direction, float curveLevel, float difficulty,
                                      Vec3 ballPostion) {
    const float px = ballPostion.x, py = ballPostion.y, pz = ballPostion.z;
    (void)py;
    if (direction == Direction::Both)
        direction = Random::range(0, 2) == 1 ? Direction::Right : Direction::Left;

    const float d = std::sqrt(px * px + pz * pz);
    // Beyond the last distance the last row stands; below the first, u clamps to 0 and the first
    // row is used. At d = 20, u = (20 - 19) / 2 = 0.5, so _yEnd_Max_When_Mid_Max becomes 1.65.
    DataShootAI row = dataShootAI.back();
    const size_t n = dataShootAI.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        if (d <= dataShootAI[i + 1]._distance) {
            const float span = dataShootAI[i + 1]._distance - dataShootAI[i]._distance;
            const float u = std::clamp((d - dataShootAI[i]._distance) / span, 0.0f, 1.0f);
            row = lerpRow(dataShootAI[i], dataShootAI[i + 1], u);
            break;
        }
    }

    float yMid = Random::range(row._yMid_Min, row._yMid_Max);
    // The higher the middle of the curve, the lower its end. At 16.5 m a yMid of 3.45 gives t =
    // 0.5, so the end height is drawn between about 1.12 and 1.58.
    const float t = std::min(std::abs((yMid - row._yMid_Min) / (row._yMid_Max - row._yMid_Min)), 1.0f);
    const float endLow =
        row._yEnd_Min_When_Mid_Min + (row._yEnd_Min_When_Mid_Max - row._yEnd_Min_When_Mid_Min) * t;
    const float endHigh =
        row._yEnd_Max_When_Mid_Min + (row._yEnd_Max_When_Mid_Max - row._yEnd_Max_When_Mid_Min) * t;
    float yEndPoint = Random::range(endLow, endHigh);

    // Difficulty pushes the end point towards a post: at 0 it may lie from the centre out to 3.45,
    // at 1 only from 3.3 to 3.45.
    const float xMin = 3.3f * std::clamp(difficulty, 0.0f, 1.0f);
    const float xEnd =
        direction == Direction::Right ? Random::range(xMin, kEndLimitX) : Random::range(-kEndLimitX, -xMin);

    if (std::abs(pz) > kFullBendBeyondZ) {
        _maxLeft = -kBendAllowance;
        _maxRight = kBendAllowance;
    } else {
        // A close ball aimed near a post gets less room to bend outwards on that side. At 16.5 m
        // the curve gives 0.3, so c = 1.05; with xEnd = 3.4, _maxRight shrinks to 1.05 while
        // _maxLeft stays at -3.5.
        const float c =
            kBendAllowance *
            std::clamp(_animationCurve.evaluate((std::abs(pz) - kCurveNearZ) / kCurveSpanZ), 0.0f, 1.0f);
        _maxRight = kBendAllowance + (c - kBendAllowance) * std::clamp(xEnd / kEndNearPostX, 0.0f, 1.0f);
        _maxLeft = -kBendAllowance + (kBendAllowance - c) * std::clamp(xEnd / -kEndNearPostX, 0.0f, 1.0f);
    }

    // Raises the least bend, not the greatest: with a limit of 3.5, level 0 draws from 0 to 3.5
    // and level 1 from 3.325 to 3.5.
    const float k = 0.95f * std::clamp(curveLevel, 0.0f, 1.0f);
    const float leftBend = Random::range(_maxLeft, k * _maxLeft);
    const float rightBend = Random::range(k * _maxRight, _maxRight);
    const float bend = Random::range(0, 2) == 0 ? leftBend : rightBend;
    EventChangeCurveRange(bend);

    // Far out, the middle control point stays 11 m in front of the ball: -30 gives -19. Both
    // formulas give -11 at -22, so there is no jump.
    float midZ = pz < -22 ? pz + 11 : pz * 0.5f;
    // The table's heights rise over a wall and dip under the bar; with the wall off any height goes.
    if (Wall* wall = Wall::share.get(); wall && !wall->destroyed() && !wall->IsWall()) {
        yEndPoint = Random::range(0.145f, 2.8f);
        yMid = Random::range(0.145f, 4.3f);
        midZ = pz * 0.5f;
    }

    const Vec3 a(xEnd, yEndPoint, 0);
    const Vec3 m((px + xEnd) * 0.5f + bend, yMid, midZ);
    const std::vector<Vec3> control{a, m, ballPostion};

    // Uses the same control points, slices and ease as the sampling below, so q lies on the same
    // sampled curve.
    const Vec3 q = findPointInPathAtZ(easeType, control, kSlices, kLastTargetZ);
    std::vector<Vec3> samples;
    Bezier::sample(control, kSlices, easeType, samples);
    _debugPath = samples;

    std::vector<Vec3> path;
    path.reserve(samples.size() + 1);
    for (const Vec3& s : samples)
        if (s.z < -_ballControlLimit) path.push_back(s);
    path.insert(path.begin(), q);
    // Drops the point nearest the ball. If no sample passed the limit, this removes q itself and
    // the path comes back empty, which shoot() handles.
    path.pop_back();
    return path;
}

// Expects points ordered from goal to ball, with z falling. For z = -3 between samples at -2 and
// -5, u = 2/3 and the result lies at -3. If no sample lies beyond z, the origin is returned.
Vec3 ShootAI::findPointInPathAtZ(Ease ease, const std::vector<Vec3>& points, int slide, float z) const {
    std::vector<Vec3> s;
    Bezier::sample(points, slide, ease, s);
    for (size_t i = 0; i + 1 < s.size(); ++i) {
        if (s[i + 1].z < z) {
            const float u = std::clamp((z - s[i + 1].z) / (s[i].z - s[i + 1].z), 0.0f, 1.0f);
            return s[i + 1] + (s[i] - s[i + 1]) * u;
        }
    }
    return Vec3(0);
}

void ShootAI::update() {
    auto* fly = GoalKeeperHorizontalFly::share.get();
    // Nobody keeps goal by hand without a live lateral-dive component (no keeper, or one taken
    // off the pitch): the keeper counts as automatic.
    const bool keeperAuto = !fly || fly->destroyed() || !fly->isActiveAndEnabled() || fly->IsAIControl();
    // While this branch is taken steer() does not run. An automatic shot therefore needs
    // willBeShootByUser off, or a keeper under manual control with swipeWithHumanKeeper off.
    if ((keeperAuto || swipeWithHumanKeeper) && willBeShootByUser) {
        Shoot::update();
        return;
    }
    if (!_isShooting || !_isShootByAI) return;
    steer();
}

void ShootAI::steer() {
    if (_ballPath.empty() || _index < 0 || _index >= int(_ballPath.size()) || !_ball) {
        _isShootByAI = false;
        return;
    }
    const Vec3 ball = _cachedTrans->position();
    // Skips points already passed, even several in one update: with points at -3, -8 and -14, a
    // ball at -10 steers at -8. Passing point 0 ends the steering below.
    while (ball.z > _ballPath[size_t(_index)].z && _index > 0)
        --_index;
    if (ball.z > _ballPath[size_t(_index)].z && --_index < 0) {
        _isShootByAI = false;
        return;
    }
    const Vec3 target = _ballPath[size_t(_index)];

    Vec3 d = _ballParent ? _ballParent->inverseTransformPoint(target) - _cachedTrans->localPosition()
                         : target - ball;
    d = glm::length(d) > 0.00001f ? glm::normalize(d) : Vec3(0);

    const float zV = _zVelocity;
    // The tangent of atan2(d.x, d.z) is d.x / d.z, so this is the sideways speed that reaches the
    // target along with the forward motion. For d = (0.6, 0, 0.8) and zV = 20 it is 15.
    const float vxT = zV * std::tan(std::atan2(d.x, d.z));
    const float vyT = zV * std::tan(std::atan2(d.y, d.z));
    yVelocityTarget = vyT;

    const Vec3 velocity = _ball->velocity();
    _remainTimeToNextPointZ = std::abs(target.z - ball.z) / velocity.z;
    // At rest the time is unbounded (or 0/0 on the target itself): steer fully.
    const float b =
        std::isnan(_remainTimeToNextPointZ) ? 1.0f : std::clamp(_remainTimeToNextPointZ, 0.0f, 1.0f);

    const Vec3 l = _ballParent ? _ballParent->inverseTransformDirection(velocity) : velocity;
    // Only the sideways and vertical parts are blended; the forward part is set to _zVelocity
    // outright.
    const Vec3 local(l.x + (vxT - l.x) * b, l.y + (vyT - l.y) * b, zV);
    _ball->setVelocity(_ballParent ? _ballParent->transformDirection(local) : local);
}

void ShootAI::describe(Fields& f) {
    Shoot::describe(f);
    f.field("_curveLevel", &ShootAI::_curveLevel);
    f.field("_difficulty", &ShootAI::_difficulty);
    f.field("willBeShootByUser", &ShootAI::willBeShootByUser);
    f.field("_shootDirection", &ShootAI::_shootDirection);
    f.field("playerToShoot", &ShootAI::playerToShoot);
    f.field("playerPosition1", &ShootAI::playerPosition1);
    f.field("playerPosition2", &ShootAI::playerPosition2);
    f.field("yEnd", &ShootAI::yEnd);
    f.field("yMiddle", &ShootAI::yMiddle);
    f.field("easeType", &ShootAI::easeType);
    f.field("_animationCurve", &ShootAI::_animationCurve);
    // The cast picks the overload without arguments, which shoots with the tuned fields.
    f.method("shoot", static_cast<void (ShootAI::*)()>(&ShootAI::shoot));
}

} // namespace topbin
