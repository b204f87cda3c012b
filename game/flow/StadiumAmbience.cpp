/*
 * Swaps a stadium's look into the scene and takes it out again. Enabling finds the sun, camera and
 * pitch material, keeps their values in before_, and puts the look built from the fields,
 * remembered as applied_. Start repeats this for a sun or camera that was not there yet. Disabling
 * compares the scene with applied_ and restores before_ only when the two still agree, so both
 * must be kept in step for parts the scene lacks.
 */
#include "game/flow/StadiumAmbience.h"

#include "engine/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialLibrary.h"

#include <cmath>

namespace topbin {
namespace {

Vec3 rgb(const Color& c) { return {c.r, c.g, c.b}; }

// The tolerance is absolute: 0.5 and 0.50005 pass as equal, 0.5 and 0.501 do not.
bool near(float a, float b) { return std::abs(a - b) < 1e-4f; }
bool near(const Color& a, const Color& b) {
    return near(a.r, b.r) && near(a.g, b.g) && near(a.b, b.b) && near(a.a, b.a);
}
bool near(const Vec3& a, const Vec3& b) { return near(a.x, b.x) && near(a.y, b.y) && near(a.z, b.z); }

/// The same picture: what another stadium or the scene itself would have changed shows here.
bool same(const StadiumAmbience::Look& a, const StadiumAmbience::Look& b) {
    // A quaternion and its negative are the same turn, so the sign of the dot product is dropped
    // before it is held against 1.
    return std::abs(glm::dot(a.sun, b.sun)) > 1 - 1e-5f && near(a.sunColor, b.sunColor) &&
           near(a.sunIntensity, b.sunIntensity) && near(a.background, b.background) &&
           near(a.air.skyAmbient, b.air.skyAmbient) && near(a.air.groundAmbient, b.air.groundAmbient) &&
           near(a.air.fogColor, b.air.fogColor) && near(a.air.fogRange.x, b.air.fogRange.x) &&
           near(a.air.fogRange.y, b.air.fogRange.y) && near(a.pitch, b.pitch);
}

} // namespace

StadiumAmbience::Look StadiumAmbience::look() const {
    Look l;
    l.sun = quatFromEuler(sunRotation);
    l.sunColor = sunColor;
    l.sunIntensity = sunIntensity;
    l.background = backgroundColor;
    l.air.skyAmbient = rgb(skyAmbient);
    l.air.groundAmbient = rgb(groundAmbient);
    l.air.fogColor = rgb(fogColor);
    l.air.fogRange = fogRange;
    l.pitch = pitchColor;
    return l;
}

// The scene's sun is the light the renderer takes: the first one that is on.
void StadiumAmbience::take() {
    // Only an empty reference is searched for, so a sun or camera already held stays the one in
    // use when start calls this again.
    if (!sun_)
        for (Light* l : engine().render().lights.items())
            if (l->isActiveAndEnabled()) {
                sun_ = std::static_pointer_cast<Light>(l->shared());
                break;
            }
    if (!camera_)
        if (Camera* c = engine().render().mainCamera())
            camera_ = std::static_pointer_cast<Camera>(c->shared());
    if (!pitch_ && !pitchMaterial.empty()) pitch_ = MaterialLibrary::get(engine().assets(), pitchMaterial);
}

// Parts the scene lacks come back with the defaults of Look. onEnable copies those same defaults
// into applied_, which keeps a missing part from failing the comparison later.
StadiumAmbience::Look StadiumAmbience::current() const {
    Look l;
    l.air = engine().render().atmosphere;
    if (sun_) {
        l.sun = sun_->transform().rotation();
        l.sunColor = sun_->color;
        l.sunIntensity = sun_->intensity;
    }
    if (camera_) l.background = camera_->backgroundColor;
    if (pitch_) l.pitch = pitch_->color;
    return l;
}

void StadiumAmbience::put(const Look& l) {
    engine().render().atmosphere = l.air;
    if (sun_) {
        sun_->transform().setRotation(l.sun);
        sun_->color = l.sunColor;
        sun_->intensity = l.sunIntensity;
    }
    if (camera_) camera_->backgroundColor = l.background;
    if (pitch_) pitch_->color = l.pitch;
}

void StadiumAmbience::onEnable() {
    take();
    // The scene must be read before put overwrites it, or there would be nothing to give back.
    before_ = current();
    applied_ = look();
    // Whatever the scene lacks keeps its value, so the comparison on hiding sees only ours.
    if (!sun_)
        applied_.sun = before_.sun, applied_.sunColor = before_.sunColor,
        applied_.sunIntensity = before_.sunIntensity;
    if (!camera_) applied_.background = before_.background;
    if (!pitch_) applied_.pitch = before_.pitch;
    put(applied_);
    showing_ = true;
}

// A sun or camera enabled after this stadium (later in the scene file) is taken over here.
void StadiumAmbience::start() {
    if (!showing_ || (sun_ && camera_)) return;
    const bool hadSun = bool(sun_), hadCamera = bool(camera_);
    take();
    // Read before put, so a newly found sun or camera still has its own values here. Parts found
    // earlier already show this stadium's look, which is why before_ is filled in only for the new
    // ones.
    const Look now = current();
    if (!hadSun && sun_)
        before_.sun = now.sun, before_.sunColor = now.sunColor, before_.sunIntensity = now.sunIntensity;
    if (!hadCamera && camera_) before_.background = now.background;
    const Look mine = look();
    if (!hadSun && sun_)
        applied_.sun = mine.sun, applied_.sunColor = mine.sunColor, applied_.sunIntensity = mine.sunIntensity;
    if (!hadCamera && camera_) applied_.background = mine.background;
    put(applied_);
}

void StadiumAmbience::onDisable() {
    if (!showing_) return;
    showing_ = false;
    // All or nothing: if one value differs, for example because another stadium has put its look,
    // the scene is left as it is.
    if (same(current(), applied_)) put(before_);
}

void StadiumAmbience::describe(Fields& f) {
    f.field("stadiumName", &StadiumAmbience::stadiumName);
    f.field("sunRotation", &StadiumAmbience::sunRotation);
    f.field("sunColor", &StadiumAmbience::sunColor);
    f.field("sunIntensity", &StadiumAmbience::sunIntensity);
    f.field("skyAmbient", &StadiumAmbience::skyAmbient);
    f.field("groundAmbient", &StadiumAmbience::groundAmbient);
    f.field("fogColor", &StadiumAmbience::fogColor);
    f.field("fogRange", &StadiumAmbience::fogRange);
    f.field("backgroundColor", &StadiumAmbience::backgroundColor);
    f.field("pitchMaterial", &StadiumAmbience::pitchMaterial);
    f.field("pitchColor", &StadiumAmbience::pitchColor);
}

} // namespace topbin
