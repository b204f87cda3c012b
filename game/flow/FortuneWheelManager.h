#pragma once
// The fortune wheel on the main menu: one chance buys a four-second spin that eases in and out
// and lands on one of twelve sectors; the sector under the pointer pays coins into the wheel's own
// counter, and the whole counter goes into the coin balance. Out of chances, the spin button makes
// way for an advert that grants one.

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"

#include <memory>
#include <vector>

namespace topbin {

class FortuneWheelManager : public Component {
public:
    static inline std::shared_ptr<FortuneWheelManager> instance;

    bool _isStarted = false;
    std::vector<float> _sectorsAngles;
    float _finalAngle = 0;
    float _startAngle = 0;
    float _currentLerpRotationTime = 0;

    Ref<Button> TurnButton;
    Ref<Image> Circle; ///< the turning wheel
    Ref<TextLabel> CoinsDeltaText;
    Ref<TextLabel> CurrentCoinsText;
    int TurnCost = 100;
    int CurrentCoinsAmount = 100;
    int PreviousCoinsAmount = 0;
    AudioClipRef clip;  ///< the spin
    AudioClipRef clip1; ///< the prize
    Ref<SceneObject> ChanceBtn;
    Ref<SceneObject> spinButton;
    bool chanceFortune = false; ///< an advert for a chance was asked for

    static constexpr float kSpinSeconds = 4;

    void TurnWheel();
    void RewardedChance();
    void GiveAwardByAngle();
    void RewardCoins(int awardCoins);
    Routine HideCoinsDelta();
    Routine UpdateCoinsAmount();

    void awake() override;
    void update() override;
    void onDestroy() override;
    static void describe(Fields& f);

private:
    void play(const AudioClipRef& c);
};

} // namespace topbin
