/*
 * Reads the other object's tag and transform through a raw pointer that PhysicsWorld keeps valid
 * while collision handlers run.
 */
#include "engine/core/Collision.h"

#include "engine/core/Assert.h"
#include "engine/core/SceneObject.h"

namespace topbin {

const std::string& Collision::tag() const {
    // Static, so the returned reference outlives the call.
    static const std::string none;
    return gameObject ? gameObject->tag() : none;
}

Transform& Collision::transform() const {
    TOPBIN_ASSERT(gameObject, "Collision::transform() without an object");
    return gameObject->transform();
}

} // namespace topbin
