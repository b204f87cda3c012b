/*
 * Converts between world space, clip space and screen pixels, and keeps each enabled camera listed
 * in its engine's RenderWorld, where mainCamera looks it up. Going out, worldToScreenPoint
 * multiplies by viewMatrix and projectionMatrix. Coming back, screenPointToRay and
 * screenToWorldPoint turn the pixel into -1..1 coordinates, then into a camera-space offset which
 * the object's rotation and position carry into the world. Nothing is cached: each call reads the
 * current transform, fields and screen size.
 */
#include "engine/render/Camera.h"

#include "engine/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/render/RenderWorld.h"

#include <algorithm>
#include <cmath>

namespace topbin {

void Camera::describe(Fields& f) {
    f.field("fieldOfView", &Camera::fieldOfView);
    f.field("nearClipPlane", &Camera::nearClipPlane);
    f.field("farClipPlane", &Camera::farClipPlane);
    f.field("orthographic", &Camera::orthographic);
    f.field("orthographicSize", &Camera::orthographicSize);
    f.field("depth", &Camera::depth);
    f.field("clearScreen", &Camera::clearScreen);
    f.field("backgroundColor", &Camera::backgroundColor);
}

void Camera::onEnable() { engine().render().cameras.add(*this); }

void Camera::onDisable() { engine().render().cameras.remove(*this); }

// Takes the first match in the list's own order; depth plays no part. Null when no active camera
// carries the tag, so callers must check.
Camera* RenderWorld::mainCamera() const {
    for (Camera* c : cameras.items())
        if (c->isActiveAndEnabled() && c->gameObject().compareTag("MainCamera")) return c;
    return nullptr;
}

float Camera::aspect() const {
    int h = screen().height();
    return h > 0 ? float(screen().width()) / float(h) : 1.0f;
}

Mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    // The object's scale is left out, so a scaled object does not stretch its view.
    Mat4 pose = glm::translate(Mat4(1), t.position()) * glm::mat4_cast(t.rotation());
    // The world looks down +z; OpenGL's camera looks down -z: this is the one flip.
    return glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(pose);
}

Mat4 Camera::projectionMatrix() const {
    float a = aspect();
    if (orthographic)
        return glm::ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize, orthographicSize,
                          nearClipPlane, farClipPlane);
    return glm::perspective(fieldOfView * kDeg2Rad, a, nearClipPlane, farClipPlane);
}

Ray Camera::screenPointToRay(const Vec3& pixel) const {
    const Transform& t = transform();
    float w = float(std::max(screen().width(), 1)), h = float(std::max(screen().height(), 1));
    // Maps 0..w to -1..1: on a screen 200 wide, pixel 150 gives 2 * 150 / 200 - 1 = 0.5.
    float nx = 2 * pixel.x / w - 1, ny = 2 * pixel.y / h - 1;
    Quat r = t.rotation();
    if (orthographic) {
        Vec3 local(nx * orthographicSize * aspect(), ny * orthographicSize, nearClipPlane);
        // Orthographic rays are parallel: the pixel shifts the origin, not the direction.
        return {t.position() + r * local, r * Vec3(0, 0, 1)};
    }
    float s = std::tan(fieldOfView * kDeg2Rad * 0.5f);
    Vec3 local(nx * s * aspect(), ny * s, 1); // on the plane one metre ahead
    // local has z = 1, so multiplying by nearClipPlane puts the origin on the near plane. That
    // needs the unnormalized vector.
    return {t.position() + r * (local * nearClipPlane), glm::normalize(r * local)};
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
    Vec4 clip = projectionMatrix() * viewMatrix() * Vec4(world, 1);
    const Transform& t = transform();
    float distance = glm::dot(world - t.position(), t.forward());
    // In perspective, w is zero for a point level with the eye, which has no pixel; this avoids
    // dividing by it.
    if (clip.w == 0) return {0, 0, distance};
    Vec3 ndc = Vec3(clip) / clip.w;
    return {(ndc.x + 1) * 0.5f * float(screen().width()), (ndc.y + 1) * 0.5f * float(screen().height()),
            distance};
}

Vec3 Camera::screenToWorldPoint(const Vec3& pixel) const {
    const Transform& t = transform();
    float w = float(std::max(screen().width(), 1)), h = float(std::max(screen().height(), 1));
    float nx = 2 * pixel.x / w - 1, ny = 2 * pixel.y / h - 1;
    Vec3 local;
    if (orthographic) {
        local = {nx * orthographicSize * aspect(), ny * orthographicSize, pixel.z};
    } else {
        float s = std::tan(fieldOfView * kDeg2Rad * 0.5f);
        // pixel.z is depth along the forward axis, not length along the ray, matching the z that
        // worldToScreenPoint returns.
        local = Vec3(nx * s * aspect(), ny * s, 1) * pixel.z;
    }
    return t.position() + t.rotation() * local;
}

} // namespace topbin
