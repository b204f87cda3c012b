#pragma once
// The shot tuning panel: the turn's forward speed, the ball spot's distance and side for the next
// repeated turn, and where finger control ends, each a 0..1 slider with a label. It also plays
// the hit sounds of the wall and the net. Every control is optional.

#include "engine/core/Component.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"

#include <memory>
#include <string>

namespace topbin {

class ShootDebug : public Component {
public:
    static inline std::shared_ptr<ShootDebug> share;

    Ref<Slider> _sliderVelocityZ;
    Ref<TextLabel> _labelSpeedZ;
    Ref<Slider> _sliderBallZ;
    Ref<TextLabel> _labelBallZ;
    Ref<Slider> _sliderBallX;
    Ref<TextLabel> _labelBallX;
    Ref<Slider> _sliderBallControlLimit;
    Ref<TextLabel> _labelBallControlLimit;

    void awake() override;
    void start() override;
    void onDestroy() override;

    void OnChangeSpeedZ(float val);
    void OnChangeBallZ(float val);
    void OnChangeBallX(float val);
    void OnChangeBallControlLimit(float val);
    void OnCollisionEnter(const Collision& collision);

    void OnChange_SlideSpeedZ(float val);
    void OnChange_SliderBallZ(float val);
    void OnChange_SliderBallX(float val);
    void OnChange_SliderBallControlLimit(float val);

    /// "00.00m": at least two integer digits, two decimals.
    static std::string metres(float v);

    static void describe(Fields& f);
};

} // namespace topbin
