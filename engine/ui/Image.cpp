/*
 * Paints the widget's rectangle as a turned texture, an upright texture or a plain fill, which is
 * skipped when fully transparent.
 */
#include "engine/ui/Image.h"

namespace topbin {

void Image::paint(UiPainter& painter, const WidgetView& view) const {
    const float radius = cornerRadius * view.scale;
    // Tested first because the turned call takes no radius; rotation without a texture falls
    // through to the plain fill.
    if (texture && rotation != 0)
        painter.turnedImage(view.rect, texture->path(), color, rotation);
    else if (texture)
        painter.image(view.rect, texture->path(), color, radius);
    else if (color.a > 0)
        painter.fillRect(view.rect, color, radius);
}

void Image::describe(Fields& f) {
    f.field("texture", &Image::texture);
    f.field("color", &Image::color);
    f.field("cornerRadius", &Image::cornerRadius);
    f.field("blocksPointer", &Image::blocksPointer);
    f.field("rotation", &Image::rotation);
}

} // namespace topbin
