#pragma once
// A drop-down of scenes under F1: choosing one loads it by name.

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Dropdown.h"

namespace topbin {

class SceneSwitch : public Component {
public:
    Ref<Dropdown> _dropdown; ///< its options are scene names

    void start() override;
    void OnChange_Scene(int index);

    static void describe(Fields& f);
};

} // namespace topbin
