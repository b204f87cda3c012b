/*
 * Keeps a settings panel and the stored accessibility settings in step, both ways. A handler for a
 * switch, the slider or a text size passes its value to store(), which writes it, applies the new
 * look and redraws the panel through show(). In the other direction, update() compares the stored
 * settings with shown_ and redraws when they differ.
 */
#include "game/flow/AccessibilitySettings.h"

#include "engine/prefs/Prefs.h"
#include "game/common/PrefKeys.h"
#include "game/flow/AccessibilityLook.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace topbin {

void AccessibilitySettings::onEnable() { show(); }

void AccessibilitySettings::update() {
    if (Accessibility::read(prefs()) != shown_) show();
}

void AccessibilitySettings::show() {
    const Accessibility a = Accessibility::read(prefs());
    // Recorded at each redraw, or update() would find the same difference again on the next frame.
    shown_ = a;
    // The setters without notify keep a redraw from running the handlers, which would store the
    // values and call show() again.
    if (_leftHanded) _leftHanded->setIsOnWithoutNotify(a.leftHanded);
    if (_colourSafe) _colourSafe->setIsOnWithoutNotify(a.colourSafe);
    if (_reducedMotion) _reducedMotion->setIsOnWithoutNotify(a.reducedMotion);
    if (_swipeReadout) _swipeReadout->setIsOnWithoutNotify(a.swipeReadout);
    if (_sensitivity) _sensitivity->setValueWithoutNotify(float(a.swipeSensitivity));
    if (_sensitivityText) _sensitivityText->text = std::to_string(a.swipeSensitivity) + " %";
    // Stops at the end of the shorter list, so a page with fewer marks than sizes still works.
    for (size_t k = 0; k < _textScaleMarks.size() && k < Accessibility::kTextScales.size(); ++k)
        if (_textScaleMarks[k]) _textScaleMarks[k]->setActive(Accessibility::kTextScales[k] == a.textScale);
}

void AccessibilitySettings::store(std::string_view key, int value) {
    // Written first, because show() reads the setting back from the preferences.
    prefs().setInt(key, value);
    AccessibilityLook::apply(*this);
    show();
}

void AccessibilitySettings::LeftHanded(bool on) { store(keys::kLeftHanded, on); }
void AccessibilitySettings::ColourSafe(bool on) { store(keys::kColourSafe, on); }
void AccessibilitySettings::ReducedMotion(bool on) { store(keys::kReducedMotion, on); }
void AccessibilitySettings::SwipeReadout(bool on) { store(keys::kSwipeReadout, on); }

void AccessibilitySettings::Sensitivity(float percent) {
    // std::lround has no defined result for NaN or infinity, so such a value is dropped.
    if (!std::isfinite(percent)) return;
    // Rounded before the limits apply: 87.6 becomes 88, and show() then puts the slider on the
    // whole number stored.
    const int p = int(std::lround(percent));
    store(keys::kSwipeSensitivity,
          std::clamp(p, Accessibility::kMinSensitivity, Accessibility::kMaxSensitivity));
}

void AccessibilitySettings::TextScale(int percent) {
    const auto& sizes = Accessibility::kTextScales;
    // A size outside the list is ignored, since no mark could show it.
    if (std::find(sizes.begin(), sizes.end(), percent) == sizes.end()) return;
    store(keys::kTextScale, percent);
}

void AccessibilitySettings::describe(Fields& f) {
    f.field("_leftHanded", &AccessibilitySettings::_leftHanded);
    f.field("_colourSafe", &AccessibilitySettings::_colourSafe);
    f.field("_reducedMotion", &AccessibilitySettings::_reducedMotion);
    f.field("_swipeReadout", &AccessibilitySettings::_swipeReadout);
    f.field("_sensitivity", &AccessibilitySettings::_sensitivity);
    f.field("_sensitivityText", &AccessibilitySettings::_sensitivityText);
    f.field("_textScaleMarks", &AccessibilitySettings::_textScaleMarks);
    f.method("LeftHanded", &AccessibilitySettings::LeftHanded);
    f.method("ColourSafe", &AccessibilitySettings::ColourSafe);
    f.method("ReducedMotion", &AccessibilitySettings::ReducedMotion);
    f.method("SwipeReadout", &AccessibilitySettings::SwipeReadout);
    f.method("Sensitivity", &AccessibilitySettings::Sensitivity);
    f.method("TextScale", &AccessibilitySettings::TextScale);
}

} // namespace topbin
