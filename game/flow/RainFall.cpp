/*
 * Scrolls a named material by rewriting its texture offset each frame, starting from the scale and
 * offset it had at start. If the material is not found, nothing moves.
 */
#include "game/flow/RainFall.h"

#include "engine/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialLibrary.h"

#include <cmath>

namespace topbin {

void RainFall::start() {
    material_ = MaterialLibrary::get(engine().assets(), material);
    if (!material_) return;
    const Color st = material_->getColor("_MainTex_ST");
    tiling_ = {st.r, st.g, st.b, st.a};
}

void RainFall::update() {
    if (!material_) return;
    const double t = time().timeAsDouble();
    // Kept within one repeat, so the offsets stay exact however long the match runs.
    const float across = float(std::fmod(t * double(speed.x), 1.0));
    const float down = float(std::fmod(t * double(speed.y), 1.0));
    material_->setColor("_MainTex_ST", {tiling_.x, tiling_.y, tiling_.z + across, tiling_.w + down});
}

void RainFall::describe(Fields& f) {
    f.field("material", &RainFall::material);
    f.field("speed", &RainFall::speed);
}

} // namespace topbin
