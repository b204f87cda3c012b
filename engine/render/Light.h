#pragma once
// A directional light: it shines along its object's forward axis.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"

namespace topbin {

class Light : public Component {
public:
    static void describe(Fields& f) {
        f.field("color", &Light::color);
        f.field("intensity", &Light::intensity);
    }

    Color color{1, 0.957f, 0.839f, 1};
    float intensity = 1;

    /// Unit direction the light travels, world space.
    Vec3 direction() const { return transform().forward(); }

    void onEnable() override;
    void onDisable() override;
};

} // namespace topbin
