#pragma once
// Rain falling on the streaks of a material: slides the texture down (and a little sideways)
// over its quads on game time, so the rain slows with the slow motion of a shot.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <memory>
#include <string>

namespace topbin {

class Material;

class RainFall : public Component {
public:
    static void describe(Fields& f);

    std::string material; ///< the named material whose texture carries the streaks
    Vec2 speed{0, 1};     ///< texture repeats a second, across and down

    void start() override;
    void update() override;

private:
    std::shared_ptr<Material> material_;
    Vec4 tiling_{1, 1, 0, 0};
};

} // namespace topbin
