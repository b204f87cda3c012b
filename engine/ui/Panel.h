#pragma once
// A panel: a rounded rectangle of colour, or an image, behind other widgets. Showing and hiding
// one is its object's active flag. By default it keeps presses from the game underneath.

#include "engine/render/Texture.h"
#include "engine/ui/Theme.h"
#include "engine/ui/Widget.h"

namespace topbin {

class Panel : public Widget {
public:
    static void describe(Fields& f);

    Color color = theme::kPanel; ///< the fill, or the image's tint
    TextureRef image;            ///< optional background, by resource path
    float cornerRadius = 24;     ///< reference pixels
    bool blocksPointer = true;   ///< a press on the panel does not reach the game

    void paint(UiPainter& painter, const WidgetView& view) const override;
    bool takesPointer() const override { return blocksPointer; }
    // For buttons that open or close a panel without a handler of their own:
    //   "onClick": {"call": "Panel.hide", "target": "Menu/Notice"}
    void show();
    void hide();
};

} // namespace topbin
