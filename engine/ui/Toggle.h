#pragma once
// An on/off switch with a label beside it; a tap flips it and onValueChanged gets the new state.

#include "engine/ui/Theme.h"
#include "engine/ui/UiBinding.h"
#include "engine/ui/Widget.h"

#include <string>

namespace topbin {

class Toggle : public Selectable {
public:
    static void describe(Fields& f);

    std::string label;
    float fontSize = theme::kFontSize; ///< reference pixels
    Color onColor = theme::kAccent;
    Color offColor = theme::kTrack;
    Color textColor = theme::kText;
    UiBinding onValueChanged{UiValue::Bool}; ///< passes the new state

    bool isOn() const { return isOn_; }
    /// Sets the state; onValueChanged runs when it changes.
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on) { isOn_ = on; }
    /// Flips it as a tap would; false, and nothing changes, when it is not interactable.
    bool press();

    void paint(UiPainter& painter, const WidgetView& view) const override;
    void pointerUp(const WidgetView& view, Vec2 position, bool inside) override;

private:
    bool isOn_ = false;
};

} // namespace topbin
