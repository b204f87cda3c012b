/*
 * Sets an animator's speed parameter to 0 under reduced motion and to 1 otherwise, again whenever
 * the look's generation changes.
 */
#include "game/flow/BackdropMotion.h"

#include "engine/animation/Animator.h"
#include "engine/core/SceneObject.h"
#include "game/common/Accessibility.h"
#include "game/flow/AccessibilityLook.h"

namespace topbin {

void BackdropMotion::start() {
    animator_ = gameObject().getComponent<Animator>();
    // Called outright: a generation still at 0 would equal seen_, and update() would not set the
    // parameter.
    follow();
}

void BackdropMotion::update() {
    if (seen_ != AccessibilityLook::generation()) follow();
}

void BackdropMotion::follow() {
    seen_ = AccessibilityLook::generation();
    if (animator_) animator_->setFloat(parameter, Accessibility::read(prefs()).reducedMotion ? 0.0f : 1.0f);
}

void BackdropMotion::describe(Fields& f) { f.field("parameter", &BackdropMotion::parameter); }

} // namespace topbin
