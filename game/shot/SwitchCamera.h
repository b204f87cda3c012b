#pragma once
// Switches between the front view and the view from behind the goal; from behind, the keeper
// and the net fade so the ball stays visible.

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"

#include <memory>

namespace topbin {

class SwitchCamera : public Component {
public:
    static inline std::shared_ptr<SwitchCamera> share;

    Ref<SceneObject> _cameraFront, _cameraBack;
    std::shared_ptr<Material> _matGK1, _matGK2, _matGK3, _matNetGoal;

    bool IsFront() const { return _isFront; }
    void IsFront(bool value);

    void OnToggle_BeGoalKeeper(bool val) { IsFront(!val); }
    void onValueChange_FrontCamera(bool val) { IsFront(val); }

    void awake() override;
    static void describe(Fields& f);

private:
    bool _isFront = true;
};

} // namespace topbin
