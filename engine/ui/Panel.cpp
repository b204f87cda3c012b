/*
 * Paints a panel's background and offers show and hide as methods that bindings can call by name.
 */
#include "engine/ui/Panel.h"

#include "engine/core/SceneObject.h"

namespace topbin {

void Panel::paint(UiPainter& painter, const WidgetView& view) const {
    const float radius = cornerRadius * view.scale;
    // An image is drawn whatever the colour's alpha, which goes along as its tint; only the plain
    // fill is skipped at zero.
    if (image)
        painter.image(view.rect, image->path(), color, radius);
    else if (color.a > 0)
        painter.fillRect(view.rect, color, radius);
}

void Panel::show() { gameObject().setActive(true); }
void Panel::hide() { gameObject().setActive(false); }

void Panel::describe(Fields& f) {
    f.field("color", &Panel::color);
    f.field("image", &Panel::image);
    f.field("cornerRadius", &Panel::cornerRadius);
    f.field("blocksPointer", &Panel::blocksPointer);
    f.method("show", &Panel::show);
    f.method("hide", &Panel::hide);
}

} // namespace topbin
