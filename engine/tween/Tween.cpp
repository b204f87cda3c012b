/*
 * Starts, adjusts and stops tweens, and works out the geometry of path tweens. Each starting
 * function fills a TweenData and adds it to the tween system of the owner's engine, which gives
 * back a handle. The handle's setters look the tween up afresh on every call, so they do nothing
 * when it is not found, and they return the handle for chaining. For paths, buildPath must run
 * first: it lays out the control points and a table of arc lengths, from which pathPoint finds
 * positions at an even pace along the curve.
 */
#include "engine/tween/Tween.h"

#include "engine/Engine.h"
#include "engine/core/SceneObject.h"

#include "engine/core/Log.h"
#include "engine/tween/TweenData.h"
#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace topbin {
namespace {

// The owner's engine runs its tweens.
TweenSystem* systemOf(const SceneObject& owner) {
    Engine* e = owner.engine();
    return e ? &e->tweens() : nullptr;
}

// For the starting functions, where a missing engine is worth an error; stopAll and isTweening use
// systemOf and stay silent, as without an engine there is nothing to stop or find.
TweenSystem* systemFor(const SceneObject& owner, const char* what) {
    TweenSystem* s = systemOf(owner);
    if (!s) Log::error(std::string("Tween.") + what + ": '" + owner.name() + "' is not in a running engine");
    return s;
}

// Negative, infinite and NaN values become 0; NaN is caught because it fails d > 0. Delays pass
// through here as well.
float cleanDuration(float d) { return (d > 0 && std::isfinite(d)) ? d : 0.0f; }

// Fills in what all transform tweens share. The caller still has to add the end value or the path,
// and no start value is recorded here.
TweenData transformTween(TweenKind kind, Transform& target, float duration) {
    TweenData t;
    t.kind = kind;
    t.owner = target.gameObject().ref();
    t.target = target.gameObject().transformRef();
    t.duration = cleanDuration(duration);
    return t;
}

// Uniform Catmull-Rom through p1..p2 with neighbours p0 and p3.
Vec3 catmullRom(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float t) {
    // The cubic gives p1 at t = 0 and p2 at t = 1. Outside that range it carries on smoothly,
    // which pathPoint relies on for overshooting easings.
    float t2 = t * t, t3 = t2 * t;
    return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

} // namespace

// ---- handle ----

TweenHandle& TweenHandle::ease(Ease e) {
    if (TweenSystem* s = system())
        if (TweenData* t = s->find(*this)) t->ease = e;
    return *this;
}

TweenHandle& TweenHandle::delay(float seconds) {
    if (TweenSystem* s = system())
        if (TweenData* t = s->find(*this)) t->delay = cleanDuration(seconds);
    return *this;
}

TweenHandle& TweenHandle::onUpdate(std::function<void(float)> f) {
    if (TweenSystem* s = system())
        if (TweenData* t = s->find(*this)) t->onUpdate = std::move(f);
    return *this;
}

TweenHandle& TweenHandle::onComplete(std::function<void()> f) {
    if (TweenSystem* s = system())
        if (TweenData* t = s->find(*this)) t->onComplete = std::move(f);
    return *this;
}

TweenHandle& TweenHandle::loops(int count, LoopType type) {
    if (TweenSystem* s = system())
        if (TweenData* t = s->find(*this)) {
            // A count of 0 is taken as a single run; negative counts are passed on unchanged.
            t->loops = count == 0 ? 1 : count;
            t->loopType = type;
        }
    return *this;
}

bool TweenHandle::active() const {
    TweenSystem* s = system();
    return s && s->find(*this);
}

// ---- starting and stopping ----

TweenHandle Tween::value(SceneObject& owner, float from, float to, float duration) {
    TweenSystem* s = systemFor(owner, "value");
    if (!s) return {};
    TweenData t;
    t.kind = TweenKind::Value;
    t.owner = owner.ref();
    t.from = from;
    t.to = to;
    t.duration = cleanDuration(duration);
    return s->add(std::move(t));
}

TweenHandle Tween::scale(Transform& target, const Vec3& to, float duration) {
    TweenSystem* s = systemFor(target.gameObject(), "scale");
    if (!s) return {};
    TweenData t = transformTween(TweenKind::Scale, target, duration);
    t.toV = to;
    return s->add(std::move(t));
}

TweenHandle Tween::move(Transform& target, const Vec3& to, float duration) {
    TweenSystem* s = systemFor(target.gameObject(), "move");
    if (!s) return {};
    TweenData t = transformTween(TweenKind::Move, target, duration);
    t.toV = to;
    return s->add(std::move(t));
}

TweenHandle Tween::moveLocal(Transform& target, const Vec3& to, float duration) {
    TweenSystem* s = systemFor(target.gameObject(), "moveLocal");
    if (!s) return {};
    TweenData t = transformTween(TweenKind::MoveLocal, target, duration);
    t.toV = to;
    return s->add(std::move(t));
}

TweenHandle Tween::rotate(Transform& target, const Quat& to, float duration) {
    TweenSystem* s = systemFor(target.gameObject(), "rotate");
    if (!s) return {};
    TweenData t = transformTween(TweenKind::Rotate, target, duration);
    t.toQ = to;
    return s->add(std::move(t));
}

TweenHandle Tween::path(Transform& target, std::vector<Vec3> points, float duration) {
    TweenSystem* s = systemFor(target.gameObject(), "path");
    if (!s) return {};
    // buildPath reads the first point unconditionally, so an empty list has to be turned away
    // here.
    if (points.empty()) {
        Log::error("Tween.path: a path needs at least one point");
        return {};
    }
    TweenData t = transformTween(TweenKind::Path, target, duration);
    t.buildPath(points);
    return s->add(std::move(t));
}

void Tween::stop(const TweenHandle& handle, bool complete) {
    // The tween is looked up first, so stopping one that can no longer be found does nothing.
    if (TweenSystem* s = handle.system())
        if (TweenData* t = s->find(handle)) s->stop(*t, complete);
}

void Tween::stopAll(SceneObject& owner) {
    if (TweenSystem* s = systemOf(owner)) s->stopOwner(owner);
}

bool Tween::isTweening(const SceneObject& owner) {
    TweenSystem* s = systemOf(owner);
    return s && s->hasOwner(owner);
}

// ---- paths ----

void TweenData::buildPath(const std::vector<Vec3>& through) {
    size_t n = through.size();
    points.clear();
    arc.clear();
    points.reserve(n + 2);
    // Mirrored phantom ends give the curve a tangent at the first and last point.
    points.push_back(n > 1 ? 2.0f * through[0] - through[1] : through[0]);
    points.insert(points.end(), through.begin(), through.end());
    points.push_back(n > 1 ? 2.0f * through[n - 1] - through[n - 2] : through[n - 1]);

    // A single point makes no segments: points then holds three copies of it and arc just the
    // leading 0.
    size_t segments = n > 1 ? n - 1 : 0;
    arc.reserve(segments * kPathSteps + 1);
    arc.push_back(0);
    Vec3 prev = through[0];
    for (size_t seg = 0; seg < segments; ++seg)
        for (int k = 1; k <= kPathSteps; ++k) {
            Vec3 p = catmullRom(points[seg], points[seg + 1], points[seg + 2], points[seg + 3],
                                float(k) / float(kPathSteps));
            // Adds the straight distance between neighbouring samples, so arc[i] is the
            // approximate length from the start to sample i, and segment s begins at arc[s *
            // kPathSteps].
            arc.push_back(arc.back() + glm::length(p - prev));
            prev = p;
        }
}

Vec3 TweenData::pathPoint(float u) const {
    // buildPath stores n + 2 points for n - 1 segments, hence the 3. The subtraction is unsigned,
    // so the path must have been built already.
    size_t segments = points.size() - 3;
    if (segments == 0 || u == 0.0f) return points[1];
    if (u == 1.0f) return points[points.size() - 2]; // exactly on the last point, not a rounding off it
    float total = arc.back();
    if (!(total > 0)) return points[1]; // every point the same
    // Distance along the curve; beyond either end (overshooting easings) the end segments extend.
    float d = u * total;
    size_t seg;
    float local;
    // A negative d gives a negative local, which extends the first segment backwards.
    if (d <= 0) {
        seg = 0;
        float segLength = arc[kPathSteps];
        local = segLength > 0 ? d / segLength : 0.0f;
    } else if (d >= total) {
        seg = segments - 1;
        // The table entry is the length at which the last segment starts. If that segment is 4
        // long and the total 10, u = 1.1 gives d = 11 and local = 1 + 1 / 4 = 1.25.
        float segLength = total - arc[arc.size() - 1 - kPathSteps];
        local = 1 + (segLength > 0 ? (d - total) / segLength : 0.0f);
    } else {
        size_t j =
            size_t(std::upper_bound(arc.begin(), arc.end(), d) - arc.begin()); // arc[j-1] <= d < arc[j]
        // d lies strictly between 0 and the total here, so j is at least 1 and within the table.
        float span = arc[j] - arc[j - 1];
        // A fractional sample number: d = 7 between entries 6 and 8 lies half a step past sample j
        // - 1.
        float step = float(j - 1) + (span > 0 ? (d - arc[j - 1]) / span : 0.0f);
        // Were kPathSteps 10, step 23.5 would give segment 2 and local 0.35. The min keeps a step
        // rounded up to the very last sample inside the last segment.
        seg = std::min(size_t(step) / kPathSteps, segments - 1);
        local = (step - float(seg * kPathSteps)) / float(kPathSteps);
    }
    return catmullRom(points[seg], points[seg + 1], points[seg + 2], points[seg + 3], local);
}

} // namespace topbin
