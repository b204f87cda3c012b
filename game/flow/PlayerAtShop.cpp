/*
 * Walks the shop's kicker to one of two places and switches his animation when he gets there.
 * `update` picks the walk from the two flags and sets the Animator's booleans, while `walk` moves
 * and turns him and reports arrival. When both flags are set, the walk to the standing place wins,
 * because it clears `isSitting` first.
 */
#include "game/flow/PlayerAtShop.h"

#include "engine/animation/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace topbin {

void PlayerAtShop::start() {
    instance = std::static_pointer_cast<PlayerAtShop>(shared());
    Animator* a = gameObject().getComponent<Animator>();
    if (!a) a = gameObject().getComponentInChildren<Animator>();
    if (a) animator_ = std::static_pointer_cast<Animator>(a->shared());
}

void PlayerAtShop::update() {
    const Vec3 p = transform().position();
    if (isWalkPlayer) {
        isSitting = false;
        setBool("isWalk", true);
        // `isWalk` was set just above, so after arrival each frame ends with it false again.
        if (walk(walkPos, standPoint, p)) {
            setBool("isWalk", false);
            setBool("isIdle", true);
        }
    }
    if (isSitting) {
        isWalkPlayer = false;
        setBool("isWalk", true);
        if (walk(sittingPos, sitPoint, p)) {
            setBool("isWalk", false);
            setBool("isSit", true);
        }
    }
}

bool PlayerAtShop::walk(const Ref<SceneObject>& to, const Ref<SceneObject>& face, const Vec3& from) {
    Transform& t = transform();
    if (to) {
        const Vec3 goal = to->transform().position();
        const Vec3 d = goal - t.position();
        const float left = magnitude(d), step = kSpeed * time().deltaTime();
        // Snapping when the rest fits in one step prevents overshooting and also covers a distance
        // of zero, which could not be divided by.
        t.setPosition(left <= step ? goal : t.position() + d * (step / left));
    }
    if (!face) return false;
    t.lookAt(face->transform());
    // Arrival is measured to the faced point, not to `to`: if the two lie 0.1 m or more apart,
    // reaching `to` does not count as arriving.
    return magnitude(face->transform().position() - from) < kArrived;
}

void PlayerAtShop::setBool(const char* name, bool value) {
    if (animator_) animator_->setBool(name, value);
}

// As an animation keys both flags: the walk-in ends where the walk to the bench begins.
void PlayerAtShop::SitDown() {
    isWalkPlayer = false;
    isSitting = true;
}

void PlayerAtShop::describe(Fields& f) {
    f.field("walkPos", &PlayerAtShop::walkPos);
    f.field("sittingPos", &PlayerAtShop::sittingPos);
    f.field("standPoint", &PlayerAtShop::standPoint);
    f.field("sitPoint", &PlayerAtShop::sitPoint);
    f.field("isWalkPlayer", &PlayerAtShop::isWalkPlayer);
    f.field("isSitting", &PlayerAtShop::isSitting);
    f.method("SitDown", &PlayerAtShop::SitDown);
}

} // namespace topbin
