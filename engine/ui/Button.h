#pragma once
// A push button: a rounded, raised face with a label; releasing a press over it runs onClick.

#include "engine/ui/Theme.h"
#include "engine/ui/UiBinding.h"
#include "engine/ui/Widget.h"

#include <string>

namespace topbin {

class Button : public Selectable {
public:
    static void describe(Fields& f);

    std::string label;
    float fontSize = theme::kFontSize; ///< reference pixels
    Color color = theme::kPrimary;
    Color textColor = theme::kText;
    UiBinding onClick{UiValue::None};

    /// Runs onClick as a tap would; false, and nothing runs, when the button is not interactable.
    bool click();

    void paint(UiPainter& painter, const WidgetView& view) const override;
    void pointerUp(const WidgetView& view, Vec2 position, bool inside) override;
};

} // namespace topbin
