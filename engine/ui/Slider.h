#pragma once
// A horizontal slider from minValue (left) to maxValue (right). Pressing jumps the handle to the
// finger and dragging moves it; onValueChanged gets every new value.

#include "engine/ui/Theme.h"
#include "engine/ui/UiBinding.h"
#include "engine/ui/Widget.h"

namespace topbin {

class Slider : public Selectable {
public:
    static void describe(Fields& f);

    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false; ///< values are rounded to whole numbers
    Color fillColor = theme::kAccent;
    Color trackColor = theme::kTrack;
    Color handleColor{1, 1, 1, 1};
    UiBinding onValueChanged{UiValue::Float}; ///< passes the new value

    /// Always within the range (and whole when wholeNumbers), whatever the file said.
    float value() const { return constrain(value_); }
    /// Sets the value, kept within the range; onValueChanged runs when it changes.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    /// Where the value lies between minValue and maxValue, 0..1.
    float normalizedValue() const;
    void setNormalizedValue(float t);

    void paint(UiPainter& painter, const WidgetView& view) const override;
    void pointerDown(const WidgetView& view, Vec2 position) override;
    void pointerDrag(const WidgetView& view, Vec2 position) override;
    bool dragsItself() const override { return true; }

private:
    float constrain(float v) const;
    void follow(const WidgetView& view, Vec2 position);
    float value_ = 0;
};

} // namespace topbin
