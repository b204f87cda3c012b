/*
 * Records where an object has been as timed points, once each late update while enabled, and
 * registers itself with the render world so that the renderer can draw them.
 */
#include "engine/render/TrailRenderer.h"

#include "engine/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/RenderWorld.h"

#include <algorithm>

namespace topbin {

void TrailRenderer::describe(Fields& f) {
    describeRenderer(f);
    f.field("time", &TrailRenderer::time);
    f.field("emitting", &TrailRenderer::emitting);
    f.field("minVertexDistance", &TrailRenderer::minVertexDistance);
    f.field("startWidth", &TrailRenderer::startWidth);
    f.field("endWidth", &TrailRenderer::endWidth);
}

void TrailRenderer::onEnable() {
    // Old points would otherwise join the place of the last disabling to the new one.
    points_.clear();
    engine().render().trails.add(*this);
}

void TrailRenderer::onDisable() { engine().render().trails.remove(*this); }

void TrailRenderer::lateUpdate() {
    const double now = Component::time().timeAsDouble();
    const double life = time;
    // Old points go even while not emitting, so a stopped trail still runs out. With a time of 5,
    // a point added at 2 goes at 7.
    std::erase_if(points_, [&](const Point& p) { return life <= 0 || now - p.time >= life; });
    if (!emitting || time <= 0) return;
    Vec3 here = transform().position();
    float gap = std::max(minVertexDistance, 0.0f);
    // Compares squares to spare a root: a distance of 0.1 needs a squared step of 0.01.
    if (points_.empty() || sqrMagnitude(here - points_.back().position) >= gap * gap)
        points_.push_back({here, now});
}

Bounds TrailRenderer::bounds() const {
    if (points_.empty()) return {transform().position(), Vec3(0)};
    Bounds b{points_.front().position, Vec3(0)};
    for (const Point& p : points_)
        b.encapsulate(p.position);
    b.encapsulate(transform().position());
    // The points are the ribbon's middle line, so half the greater width is added on all sides.
    Vec3 pad(std::max(startWidth, endWidth) * 0.5f);
    return {b.center, b.extents + pad};
}

} // namespace topbin
