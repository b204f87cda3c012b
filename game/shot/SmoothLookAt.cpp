/*
 * Turns the object towards its target in lateUpdate, by a capped slerp or in one step, and does
 * nothing without a target.
 */
#include "game/shot/SmoothLookAt.h"

#include "engine/core/Time.h"

namespace topbin {

void SmoothLookAt::awake() { _myTransform = gameObject().transformRef(); }

void SmoothLookAt::lateUpdate() {
    if (!target || !_myTransform) return;
    Vec3 to = target->position() - _myTransform->position();
    if (smooth) {
        Quat wanted = lookRotation(to, Vec3(0, 1, 0));
        // With damping 6, a 0.05 s frame covers 0.3 of the remaining turn; the cap keeps a long
        // frame from overshooting.
        float t = glm::min(time().deltaTime() * damping, 1.0f);
        _myTransform->setRotation(glm::slerp(_myTransform->rotation(), wanted, t));
    } else {
        // Carries the backward axis onto the direction of the target.
        Vec3 dir = normalizedOrZero(to);
        // A target at the same position gives no direction, so the rotation stays.
        if (dir != Vec3(0)) _myTransform->setRotation(glm::rotation(Vec3(0, 0, -1), dir));
    }
}

void SmoothLookAt::describe(Fields& f) {
    f.field("target", &SmoothLookAt::target);
    f.field("damping", &SmoothLookAt::damping);
    f.field("smooth", &SmoothLookAt::smooth);
}

} // namespace topbin
