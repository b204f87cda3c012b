#pragma once
// An image: a texture by resource path ("Numbers/number7"), tinted, stretched over its
// rectangle. Without a texture it is a plain rectangle of its colour.

#include "engine/render/Texture.h"
#include "engine/ui/Widget.h"

namespace topbin {

class Image : public Widget {
public:
    static void describe(Fields& f);

    TextureRef texture;
    Color color{1, 1, 1, 1};    ///< tint
    float cornerRadius = 0;     ///< reference pixels
    bool blocksPointer = false; ///< a press on the image does not reach the game
    /// Degrees counter-clockwise about the rectangle's centre; only the texture turns (a plain
    /// rectangle and the children stay upright), and the corners are then square.
    float rotation = 0;

    void paint(UiPainter& painter, const WidgetView& view) const override;
    bool takesPointer() const override { return blocksPointer; }
};

} // namespace topbin
