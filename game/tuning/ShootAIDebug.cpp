/*
 * Carries a panel's settings to the automatic shooter and brings a read-out back. The control
 * handlers write their values into ShootAI::shareAI, where OnClick_Shoot() later picks up side,
 * curve level and difficulty for a shot. In the other direction start() subscribes to
 * EventChangeCurveRange, whose value moves a slider and fills a label. The shooter is looked up
 * afresh on each call, so the handlers also cope with there being none.
 */
#include "game/tuning/ShootAIDebug.h"

#include "engine/core/Log.h"
#include "game/ai/MyMultiSelection.h"
#include "game/ai/ShootAI.h"

#include <algorithm>
#include <cstdio>

namespace topbin {

void ShootAIDebug::awake() { share = std::static_pointer_cast<ShootAIDebug>(shared()); }

void ShootAIDebug::start() { ShootAI::EventChangeCurveRange.add(this, &ShootAIDebug::onChange_CurveRange); }

void ShootAIDebug::onDestroy() {
    // Names the same object and method as start(), so the static event stops calling this panel
    // once it is gone.
    ShootAI::EventChangeCurveRange.remove(this, &ShootAIDebug::onChange_CurveRange);
}

void ShootAIDebug::update() {
    ShootAI* ai = ShootAI::shareAI.get();
    MyMultiSelection* markers = ai ? ai->multiSelection() : nullptr;
    if (!markers) return;
    const bool shown = _panel && _panel->activeInHierarchy();
    // Compared first so that setVisible() runs on a change and not on every frame.
    if (markers->visible() != shown) markers->setVisible(shown);
}

void ShootAIDebug::onValueChanged_PopupShootDirection(int val) {
    if (ShootAI* ai = ShootAI::shareAI.get())
        ai->_shootDirection = val == 0 ? Direction::Left : val == 1 ? Direction::Right : Direction::Both;
}

void ShootAIDebug::onChange_CurveLevel(float val) {
    if (ShootAI* ai = ShootAI::shareAI.get()) ai->_curveLevel = val;
}

void ShootAIDebug::onChange_Difficulty(float val) {
    if (ShootAI* ai = ShootAI::shareAI.get()) ai->_difficulty = val;
}

void ShootAIDebug::onChange_TestForceGKAI(bool val) {
    if (ShootAI* ai = ShootAI::shareAI.get()) ai->willBeShootByUser = val;
}

void ShootAIDebug::onChange_yMiddle(float val) {
    // Maps 0..1 to a y from 0.145 to 4.3, so 0.5 gives 2.2225. The label shows it even without a
    // shooter.
    const float y = 0.145f + 4.155f * std::clamp(val, 0.0f, 1.0f);
    if (ShootAI* ai = ShootAI::shareAI.get()) ai->yMiddle = y;
    if (_labelYMiddle) _labelYMiddle->text = toText(y);
}

void ShootAIDebug::onChange_yEnd(float val) {
    // The same floor with a lower top: 1 gives 3.5 and 0.5 gives 1.8225.
    const float y = 0.145f + 3.355f * std::clamp(val, 0.0f, 1.0f);
    if (ShootAI* ai = ShootAI::shareAI.get()) ai->yEnd = y;
    if (_labelYEnd) _labelYEnd->text = toText(y);
}

void ShootAIDebug::OnClick_Shoot() {
    if (ShootAI* ai = ShootAI::shareAI.get())
        ai->shoot(ai->_shootDirection, ai->_curveLevel, ai->_difficulty);
}

void ShootAIDebug::onChange_CurveRange(float val) {
    ShootAI* ai = ShootAI::shareAI.get();
    if (!_sliderCurveRange || !ai) return;
    // The slider gets the value's share of the range: from -2 to 2, a value of 1 gives 3 / 4 =
    // 0.75.
    _sliderCurveRange->setValue((val - ai->_maxLeft) / (ai->_maxRight - ai->_maxLeft));
    if (_labelCurve) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.4f", double(val));
        _labelCurve->text = buf;
    }
}

void ShootAIDebug::describe(Fields& f) {
    f.field("_labelCurve", &ShootAIDebug::_labelCurve);
    f.field("_labelYMiddle", &ShootAIDebug::_labelYMiddle);
    f.field("_labelYEnd", &ShootAIDebug::_labelYEnd);
    f.field("_sliderCurveRange", &ShootAIDebug::_sliderCurveRange);
    f.field("_panel", &ShootAIDebug::_panel);
    f.method("onValueChanged_PopupShootDirection", &ShootAIDebug::onValueChanged_PopupShootDirection);
    f.method("onChange_CurveLevel", &ShootAIDebug::onChange_CurveLevel);
    f.method("onChange_Difficulty", &ShootAIDebug::onChange_Difficulty);
    f.method("onChange_TestForceGKAI", &ShootAIDebug::onChange_TestForceGKAI);
    f.method("onChange_yMiddle", &ShootAIDebug::onChange_yMiddle);
    f.method("onChange_yEnd", &ShootAIDebug::onChange_yEnd);
    f.method("OnClick_Shoot", &ShootAIDebug::OnClick_Shoot);
}

} // namespace topbin
