#pragma once
// The automatic shooter's tuning panel: side, curve level and difficulty of its shots, who kicks
// while the keeper is automatic, a button that fires an automatic shot, and where each path's bend
// fell within its allowed range. While the panel shows, so do the path's markers.

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"

#include <memory>

namespace topbin {

class ShootAIDebug : public Component {
public:
    static inline std::shared_ptr<ShootAIDebug> share;

    Ref<TextLabel> _labelCurve;
    Ref<TextLabel> _labelYMiddle;
    Ref<TextLabel> _labelYEnd;
    Ref<Slider> _sliderCurveRange; ///< a read-out
    Ref<SceneObject> _panel;       ///< the markers show while this does

    void awake() override;
    void start() override;
    void onDestroy() override;
    void update() override;

    void onValueChanged_PopupShootDirection(int val);
    void onChange_CurveLevel(float val);
    void onChange_Difficulty(float val);
    void onChange_TestForceGKAI(bool val);
    void onChange_yMiddle(float val);
    void onChange_yEnd(float val);
    void OnClick_Shoot();
    void onChange_CurveRange(float val);

    static void describe(Fields& f);
};

} // namespace topbin
