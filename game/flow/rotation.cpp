/*
 * Scaling by the frame's duration keeps the turn rate steady: speed 90 over 0.02 s turns 1.8
 * degrees.
 */
#include "game/flow/rotation.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace topbin {

void rotation::update() {
    transform().rotateAround(transform().position(), Vec3(0, 0, 1), speed * time().deltaTime());
}

void rotation::describe(Fields& f) { f.field("speed", &rotation::speed); }

} // namespace topbin
