#pragma once
// F1 shows and hides the tuning panels (one object holding them all).

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace topbin {

class TuningPanels : public Component {
public:
    Ref<SceneObject> _panels;

    void update() override;
    void toggle();

    static void describe(Fields& f);
};

} // namespace topbin
