#include "engine/core/Collision.h"

#include "engine/core/SceneObject.h"

#include <cassert>

namespace topbin {

const std::string& Collision::tag() const {
    static const std::string none;
    return gameObject ? gameObject->tag() : none;
}

Transform& Collision::transform() const {
    assert(gameObject && "Collision::transform() without an object");
    return gameObject->transform();
}

} // namespace topbin
