#include "game/ai/ShotWatch.h"

#include "engine/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "game/keeper/GoalDetermine.h"
#include "game/keeper/GoalKeeper.h"
#include "game/keeper/Pole.h"
#include "game/shot/Shoot.h"

#include <algorithm>
#include <cmath>

namespace topbin {
namespace {

constexpr float kLeftSpotSpeed = 0.5f; ///< m/s: the ball has been kicked off its spot
constexpr float kNear = 0.3f;          ///< metres beyond a body's reach where a pass is looked at

/// Whether segment a-b enters the axis-aligned box of half extents h about the origin.
bool segmentHitsBox(Vec3 a, Vec3 b, Vec3 h) {
    float t0 = 0, t1 = 1;
    const Vec3 d = b - a;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-9f) {
            if (a[i] <= -h[i] || a[i] >= h[i]) return false;
            continue;
        }
        float ta = (-h[i] - a[i]) / d[i], tb = (h[i] - a[i]) / d[i];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 >= t1) return false;
    }
    return true;
}

/// Squared distance between segments p1-q1 and p2-q2.
float segmentDistanceSqr(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2) {
    const Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s = 0, t = 0;
    if (a <= 1e-12f && e <= 1e-12f) return glm::dot(r, r);
    if (a <= 1e-12f) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= 1e-12f) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2), denom = a * e - b * b;
            s = denom > 1e-12f ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    const Vec3 between = (p1 + d1 * s) - (p2 + d2 * t);
    return glm::dot(between, between);
}

/// Whether the ball's centre went through the collider's solid in a step: from `a` (world, the
/// step before, when the collider's world-to-local matrix was `before`) to `b` (world, now). The
/// test runs in the collider's own space, so a body that moved in the step (a diving keeper's hand)
/// is followed rather than taken where it ends.
bool centreWentThrough(const Collider& c, const Mat4& before, const Vec3& a, const Vec3& b) {
    const Transform& t = c.gameObject().transform();
    const ColliderGeometry g = c.geometry();
    const Vec3 from = Vec3(before * Vec4(a, 1)) - c.center();
    const Vec3 to = t.inverseTransformPoint(b) - c.center();
    switch (g.shape) {
    case ColliderShape::Box:
        return segmentHitsBox(from, to, g.size * 0.5f);
    case ColliderShape::Sphere:
        return segmentDistanceSqr(from, to, Vec3(0), Vec3(0)) < g.radius * g.radius;
    case ColliderShape::Capsule: {
        Vec3 e(0);
        e[std::clamp(g.direction, 0, 2)] = std::max(g.height * 0.5f - g.radius, 0.0f);
        return segmentDistanceSqr(from, to, -e, e) < g.radius * g.radius;
    }
    }
    return false;
}

/// How far the collider's solid reaches from its centre, world metres.
float boundingRadius(const Collider& c) {
    const ColliderGeometry g = c.geometry();
    const Vec3 scale = glm::abs(c.gameObject().transform().lossyScale());
    const float s = std::max({scale.x, scale.y, scale.z});
    switch (g.shape) {
    case ColliderShape::Box:
        return glm::length(g.size * scale) * 0.5f;
    case ColliderShape::Sphere:
        return g.radius * s;
    case ColliderShape::Capsule:
        return std::max(g.height * 0.5f, g.radius) * s;
    }
    return 0;
}

bool hasTagUp(const SceneObject* o, std::string_view tag) {
    for (; o; o = o->parent())
        if (o->compareTag(tag)) return true;
    return false;
}

template <class T> bool hasComponentUp(const SceneObject* o) {
    for (; o; o = o->parent())
        if (o->getComponent<T>()) return true;
    return false;
}

const SceneObject* rootOf(const SceneObject* o) {
    while (o && o->parent())
        o = o->parent();
    return o;
}

} // namespace

std::string objectPath(const SceneObject& obj) {
    std::string path = obj.name();
    for (const SceneObject* p = obj.parent(); p; p = p->parent())
        path = p->name() + "/" + path;
    return path;
}

void ShotWatch::start() {
    Shoot::EventShoot.add(this, &ShotWatch::onShoot);
    Shoot::EventDidPrepareNewTurn.add(this, &ShotWatch::onNewTurn);
    Shoot::EventOnCollisionEnter.add(this, &ShotWatch::onBallCollision);
    GoalDetermine::EventFinishShoot.add(this, &ShotWatch::onResult);
    GoalKeeper::EventBallHitGK.add(this, [this] {
        if (watching_ && !finished) touchedKeeper = true;
    });
}

void ShotWatch::onDestroy() {
    Shoot::EventShoot.remove(this, &ShotWatch::onShoot);
    Shoot::EventDidPrepareNewTurn.remove(this, &ShotWatch::onNewTurn);
    Shoot::EventOnCollisionEnter.remove(this, &ShotWatch::onBallCollision);
    GoalDetermine::EventFinishShoot.remove(this, &ShotWatch::onResult);
    GoalKeeper::EventBallHitGK.removeAll(this);
}

void ShotWatch::clear() {
    kicked = finished = isGoal = false;
    area = Area::None;
    touchedKeeper = touchedPost = touchedWall = crossed = headed = false;
    crossing = Vec2(0);
    flightTime = -1;
    sinceKick = sinceResult = 0;
    solids_.clear();
    touchedColliders_.clear();
    touchedBodies_.clear();
    watching_ = moving_ = flying_ = stepDone_ = throughMouth_ = boxFaulted_ = caughtUp_ = false;
    flight_ = 0;
}

// The ball has been put back on a spot: what was seen stays readable until the next kick.
void ShotWatch::onNewTurn() { watching_ = false; }

void ShotWatch::onShoot() {
    clear();
    if (!goalFrame() || !alive(Shoot::share) || !Shoot::share->_ball) return;
    kicked = watching_ = true;
    gatherSolids();
}

void ShotWatch::onResult(bool goal, Area a) {
    if (!watching_ || finished) return;
    // The judge decides in the frame's update, after the steps: the last step's motion (the one
    // that crossed the line, for a goal) is seen here rather than in the next frame's first step.
    if (alive(Shoot::share) && Shoot::share->_ball && !caughtUp_) {
        observe();
        caughtUp_ = true;
    }
    finished = true;
    isGoal = goal;
    area = a;
}

bool ShotWatch::goalFrame() {
    GoalDetermine* judge = GoalDetermine::share.get();
    if (!alive(GoalDetermine::share) || !judge->_pointLeft || !judge->_pointRight || !judge->_pointUp ||
        !judge->_pointDown || !judge->_pointBack)
        return false;
    left_ = judge->_pointLeft->position().x;
    right_ = judge->_pointRight->position().x;
    top_ = judge->_pointUp->position().y;
    line_ = judge->_pointDown->position().z;
    back_ = judge->_pointBack->position().z;
    return true;
}

void ShotWatch::gatherSolids() {
    const SceneObject& ball = Shoot::share->_ball->gameObject();
    std::vector<Collider*> all;
    engine().findComponents<Collider>(all);
    for (Collider* c : all) {
        if (c->isTrigger() || !c->enabled() || !c->gameObject().activeInHierarchy()) continue;
        const SceneObject* o = &c->gameObject();
        bool onBall = false;
        for (const SceneObject* p = o; p && !onBall; p = p->parent())
            onBall = p == &ball;
        if (onBall) continue;
        solids_.push_back({c, c->attachedRigidbody(), objectPath(*o), o->transform().worldToLocalMatrix(),
                           o->transform().transformPoint(c->center())});
    }
}

bool ShotWatch::touched(const Solid& s) const {
    if (std::find(touchedColliders_.begin(), touchedColliders_.end(), s.collider) != touchedColliders_.end())
        return true;
    return s.body && std::find(touchedBodies_.begin(), touchedBodies_.end(), s.body) != touchedBodies_.end();
}

void ShotWatch::onBallCollision(const Collision& c) {
    if (!watching_) return;
    touchedColliders_.push_back(c.collider);
    if (c.rigidbody) touchedBodies_.push_back(c.rigidbody);
    const SceneObject* o = c.gameObject;
    if (!o) return;
    const bool keeper = alive(GoalKeeper::share) && rootOf(o) == rootOf(&GoalKeeper::share->gameObject());
    const bool post = hasComponentUp<Pole>(o);
    const bool wall = hasTagUp(o, "Wall");
    if (!finished) {
        touchedKeeper = touchedKeeper || keeper;
        touchedPost = touchedPost || post;
        touchedWall = touchedWall || wall;
    }
    if (flying_ && (keeper || post || wall || hasTagUp(o, "Net") || hasTagUp(o, "Obstacle"))) {
        // Where it was going when it was stopped: its free flight from the last step to the line.
        const float g = -engine().physics().gravity().y;
        Vec2 at(last_.x, last_.y);
        if (lastVelocity_.z > 1e-3f && last_.z < line_) {
            const float t = (line_ - last_.z) / lastVelocity_.z;
            at = Vec2(last_.x + lastVelocity_.x * t, last_.y + lastVelocity_.y * t - 0.5f * g * t * t);
        }
        crossing = at;
        headed = true;
        // The contact came in the step after the last position seen.
        stopFlight(flight_ + time().fixedDeltaTime());
    }
}

void ShotWatch::stopFlight(float seconds) {
    if (!flying_) return;
    flying_ = false;
    flightTime = seconds;
}

void ShotWatch::fixedUpdate() {
    if (!watching_ || !alive(Shoot::share) || !Shoot::share->_ball) return;
    if (caughtUp_) {
        // The result's frame has already seen the last step's motion; nothing moved since.
        caughtUp_ = false;
        return;
    }
    observe();
}

void ShotWatch::observe() {
    const float dt = time().fixedDeltaTime();
    RigidBody& body = *Shoot::share->_ball;
    const Vec3 p = body.gameObject().transform().position();
    const Vec3 v = body.velocity();
    sinceKick += dt;
    if (finished) sinceResult += dt;
    if (stepDone_) {
        if (flying_) flight_ += dt; // the step from the last position to this one
        checkSolids(last_, p);
        checkGoalBox(last_, p);
    }
    // The kick sets the velocity between steps: the flight starts with the next step.
    if (!moving_ && glm::length(v) > kLeftSpotSpeed) moving_ = flying_ = true;
    last_ = p;
    lastVelocity_ = v;
    stepDone_ = true;
}

void ShotWatch::checkSolids(const Vec3& from, const Vec3& to) {
    for (Solid& s : solids_) {
        const Transform& t = s.collider->gameObject().transform();
        const Mat4 before = s.before;
        const Vec3 centreBefore = s.centre;
        s.before = t.worldToLocalMatrix();
        s.centre = t.transformPoint(s.collider->center());
        if (s.through || touched(s)) continue;
        if (!s.collider->enabled() || !s.collider->gameObject().activeInHierarchy()) continue;
        // Only near the body: far from a turning body, a line in its own space is no path in the world.
        const float reach = boundingRadius(*s.collider) + kNear;
        if (segmentDistanceSqr(from, to, centreBefore, s.centre) > reach * reach) continue;
        if (!centreWentThrough(*s.collider, before, from, to)) continue;
        s.through = true;
        s.where = to;
    }
}

void ShotWatch::checkGoalBox(const Vec3& from, const Vec3& to) {
    if (from.z < line_ && to.z >= line_) {
        const float f = (line_ - from.z) / (to.z - from.z);
        const Vec3 at = from + (to - from) * f;
        throughMouth_ = at.x > left_ && at.x < right_ && at.y > 0 && at.y < top_;
        if (flying_) {
            crossing = Vec2(at.x, at.y);
            crossed = true;
            stopFlight(flight_ - time().fixedDeltaTime() * (1 - f));
        }
    } else if (from.z >= line_ && to.z < line_) {
        throughMouth_ = false;
    }
    const bool inBox =
        to.x > left_ && to.x < right_ && to.y > 0 && to.y < top_ && to.z > line_ && to.z < back_;
    if (inBox && !throughMouth_ && !boxFaulted_) {
        boxFaulted_ = true;
        boxWhere_ = to;
    }
}

std::vector<ShotWatch::Fault> ShotWatch::faults() const {
    std::vector<Fault> out;
    for (const Solid& s : solids_)
        if (s.through && !touched(s)) out.push_back({s.path, s.where});
    if (boxFaulted_) out.push_back({"goal box", boxWhere_});
    return out;
}

} // namespace topbin
