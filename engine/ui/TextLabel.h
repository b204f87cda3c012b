#pragma once
// A text label. Game code writes `text` whenever the value it shows changes.

#include "engine/ui/Theme.h"
#include "engine/ui/Widget.h"

#include <string>

namespace topbin {

class TextLabel : public Widget {
public:
    static void describe(Fields& f);

    std::string text;
    float fontSize = theme::kFontSize; ///< line height, reference pixels
    Color color = theme::kText;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool shadow = true; ///< a soft drop shadow, so that it reads over the pitch

    void paint(UiPainter& painter, const WidgetView& view) const override;
};

} // namespace topbin
