#pragma once
// Turns its object towards a target after the animation pass, smoothly or at once.

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace topbin {

class SmoothLookAt : public Component {
public:
    Ref<Transform> target; ///< nothing to look at when empty
    float damping = 6;     ///< fraction of the turn per second
    bool smooth = true;

    void awake() override;
    void lateUpdate() override;
    static void describe(Fields& f);

private:
    Ref<Transform> _myTransform;
};

} // namespace topbin
