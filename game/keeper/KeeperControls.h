#pragma once
// The human keeper's on-screen controls: two move buttons that step him while they are held,
// shown only while the player keeps goal, and a hint at the controls the first time he does.

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Widget.h"

namespace topbin {

class KeeperControls : public Component {
public:
    Ref<SceneObject> _controls; ///< holds the buttons; shown under human control
    Ref<Selectable> _buttonLeft, _buttonRight;
    Ref<SceneObject> _hint;
    Ref<SceneObject> _coveredBy; ///< while this shows (the tuning panels), the buttons make way
    float hintTime = 6;          ///< real seconds the hint stays

    void awake() override;
    void onDestroy() override;
    void update() override;
    void OnChangeIsAIControl(bool val);

    static void describe(Fields& f);

private:
    Routine hideHint();
    bool humanKeeps_ = false;
};

} // namespace topbin
