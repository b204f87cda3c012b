/*
 * Spins a prize wheel and moves coins between the wheel's own counter and the stored balance.
 * TurnWheel() takes the cost, draws a sector and sets the final angle; update() turns the circle
 * by elapsed time and, when the time is up, pays through GiveAwardByAngle() and RewardCoins().
 * Beside the spin, routines hide the change label and count the coin label from
 * PreviousCoinsAmount to CurrentCoinsAmount.
 */
#include "game/flow/FortuneWheelManager.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "game/ads/AdsController.h"
#include "game/common/PrefKeys.h"
#include "game/flow/WheelPrizes.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace topbin {

void FortuneWheelManager::awake() {
    // This static pointer shares ownership of the wheel, so onDestroy() has to let go of it.
    instance = std::static_pointer_cast<FortuneWheelManager>(shared_from_this());
    PreviousCoinsAmount = CurrentCoinsAmount;
    if (CurrentCoinsText) CurrentCoinsText->text = std::to_string(CurrentCoinsAmount);
}

void FortuneWheelManager::onDestroy() {
    // Released only while it still points here, so a newer wheel that took the place in awake()
    // keeps it.
    if (instance.get() == this) instance.reset();
}

void FortuneWheelManager::play(const AudioClipRef& c) {
    AudioSource* source = gameObject().getComponent<AudioSource>();
    if (!source || !c) return;
    source->clip = c;
    source->play();
}

void FortuneWheelManager::TurnWheel() {
    // The sound answers the press even when the spin is refused.
    play(clip);
    if (CurrentCoinsAmount < TurnCost) return;
    _currentLerpRotationTime = 0;
    _sectorsAngles.clear();
    for (int k = 1; k <= wheel::kSectors; ++k)
        _sectorsAngles.push_back(float(k * wheel::kSectorDegrees));
    // The final angle is measured from 0, not from where the wheel stands: a sector at 90 degrees
    // gives -(1800 + 90) = -1890.
    const float sector = _sectorsAngles[size_t(Random::range(0, int(_sectorsAngles.size())))];
    // Five full turns and then the sector, clockwise.
    _finalAngle = -(5 * 360 + sector);
    _isStarted = true;
    // Kept before the cost comes off, so the label counts down from the old amount, from 100 to 0
    // with the default figures.
    PreviousCoinsAmount = CurrentCoinsAmount;
    CurrentCoinsAmount -= TurnCost;
    if (CoinsDeltaText) {
        CoinsDeltaText->text = "-" + std::to_string(TurnCost);
        CoinsDeltaText->gameObject().setActive(true);
    }
    startRoutine(HideCoinsDelta());
    startRoutine(UpdateCoinsAmount());
}

void FortuneWheelManager::RewardedChance() {
    chanceFortune = true;
    if (AdsController::_instance && !AdsController::_instance->destroyed())
        AdsController::_instance->ShowRewardedWithFallback();
    else
        Log::info("Fortune wheel: no advertising in this scene");
}

void FortuneWheelManager::GiveAwardByAngle() {
    // The check comes before the cast because converting NaN or infinity to int is undefined. The
    // cast itself cuts toward zero.
    const int landing = std::isfinite(_startAngle) ? int(_startAngle) : 1; // 1: no row, the fallback
    RewardCoins(wheel::prizeForLanding(landing));
}

void FortuneWheelManager::RewardCoins(int awardCoins) {
    // PreviousCoinsAmount is not touched here: the half-second count for the cost has ended within
    // the four-second spin and left it at the reduced amount, where the new count starts.
    CurrentCoinsAmount += awardCoins;
    if (CoinsDeltaText) {
        CoinsDeltaText->text = "+" + std::to_string(awardCoins);
        CoinsDeltaText->gameObject().setActive(true);
    }
    Prefs& p = prefs();
    // The chance is taken when the prize is paid, not at the press; update() then picks the button
    // to show from the new number.
    p.setInt(keys::kChance, p.getInt(keys::kChance) - 1);
    // The wheel's whole counter goes into the balance, not the prize alone.
    p.setInt(keys::kScore, p.getInt(keys::kScore) + CurrentCoinsAmount);
    play(clip1);
    startRoutine(UpdateCoinsAmount());
}

Routine FortuneWheelManager::HideCoinsDelta() {
    co_await waitSeconds(1);
    if (CoinsDeltaText) CoinsDeltaText->gameObject().setActive(false);
}

Routine FortuneWheelManager::UpdateCoinsAmount() {
    const float duration = 0.5f;
    for (float elapsed = 0; elapsed < duration;) {
        // At 0.25 s the fraction is 0.5, so a fall from 100 to 0 reads 50.
        const float k = std::clamp(elapsed / duration, 0.0f, 1.0f);
        if (CurrentCoinsText)
            CurrentCoinsText->text = std::to_string(int(std::floor(
                float(PreviousCoinsAmount) + float(CurrentCoinsAmount - PreviousCoinsAmount) * k)));
        elapsed += time().deltaTime();
        co_await endOfFrame();
    }
    // The loop ends before it draws the full fraction, so the exact amount is written here, and
    // the next count starts from it.
    PreviousCoinsAmount = CurrentCoinsAmount;
    if (CurrentCoinsText) CurrentCoinsText->text = std::to_string(CurrentCoinsAmount);
}

void FortuneWheelManager::update() {
    const bool hasChance = prefs().getInt(keys::kChance) > 0;
    if (ChanceBtn) ChanceBtn->setActive(!hasChance);
    if (spinButton) spinButton->setActive(hasChance);
    if (TurnButton) TurnButton->interactable = !_isStarted && CurrentCoinsAmount >= TurnCost;
    if (!_isStarted) return;
    _currentLerpRotationTime += time().deltaTime();
    if (_currentLerpRotationTime > kSpinSeconds) {
        // Cut back to the full time so that t is exactly 1 below and the wheel stops on
        // _finalAngle, whatever the frame rate.
        _currentLerpRotationTime = kSpinSeconds;
        _isStarted = false;
        // The same position without the full turns, -1890 becoming -90. It is set before the
        // award, which reads it, and is also where the next spin starts.
        _startAngle = std::fmod(_finalAngle, 360.0f);
        GiveAwardByAngle();
        startRoutine(HideCoinsDelta());
    }
    // Smootherstep: starts and stops with no jolt in speed or in acceleration.
    const float t = _currentLerpRotationTime / kSpinSeconds;
    // A quarter of the way through the time the wheel has covered about a tenth of its path; at
    // half time, exactly half.
    const float s = std::clamp(t * t * t * (t * (6 * t - 15) + 10), 0.0f, 1.0f);
    if (Circle) Circle->rotation = _startAngle + (_finalAngle - _startAngle) * s;
}

void FortuneWheelManager::describe(Fields& f) {
    f.field("TurnButton", &FortuneWheelManager::TurnButton);
    f.field("Circle", &FortuneWheelManager::Circle);
    f.field("CoinsDeltaText", &FortuneWheelManager::CoinsDeltaText);
    f.field("CurrentCoinsText", &FortuneWheelManager::CurrentCoinsText);
    f.field("TurnCost", &FortuneWheelManager::TurnCost);
    f.field("CurrentCoinsAmount", &FortuneWheelManager::CurrentCoinsAmount);
    f.field("clip", &FortuneWheelManager::clip);
    f.field("clip1", &FortuneWheelManager::clip1);
    f.field("ChanceBtn", &FortuneWheelManager::ChanceBtn);
    f.field("spinButton", &FortuneWheelManager::spinButton);
    f.method("TurnWheel", &FortuneWheelManager::TurnWheel);
    f.method("RewardedChance", &FortuneWheelManager::RewardedChance);
}

} // namespace topbin
