#pragma once
// The settings page's accessibility section: its switches, the sensitivity slider and the text
// sizes show what is stored while the page is open, whoever stored it (the page itself, or F2 for
// the swipe read-out), and store what the player sets.

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/Toggle.h"
#include "game/common/Accessibility.h"

#include <vector>

namespace topbin {

class AccessibilitySettings : public Component {
public:
    Ref<Toggle> _leftHanded, _colourSafe, _reducedMotion, _swipeReadout;
    Ref<Slider> _sensitivity;
    Ref<TextLabel> _sensitivityText; ///< "100 %"
    /// One mark per text size (100, 125, 150 %), shown on the chosen one.
    std::vector<Ref<SceneObject>> _textScaleMarks;

    void onEnable() override;
    void update() override;
    static void describe(Fields& f);

    void LeftHanded(bool on);
    void ColourSafe(bool on);
    void ReducedMotion(bool on);
    void SwipeReadout(bool on);
    /// Percent, from the slider.
    void Sensitivity(float percent);
    /// Percent: 100, 125 or 150.
    void TextScale(int percent);

private:
    void show();
    void store(std::string_view key, int value);
    Accessibility shown_; ///< what the page shows
};

} // namespace topbin
