/*
 * Draws a text label, names the text anchors and supplies the width estimate a painter uses when
 * it has no font. Painting first fits the type size to the rectangle, then uses that one size for
 * the shadow and the text, so the two line up.
 */
#include "engine/ui/TextLabel.h"

namespace topbin {
namespace {
// In the order of the TextAnchor enumerators, so an enumerator's value is the index of its name.
constexpr std::string_view kAnchorNames[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                             "MiddleLeft", "MiddleCenter", "MiddleRight",
                                             "LowerLeft",  "LowerCenter",  "LowerRight"};
} // namespace

std::span<const std::string_view> enumNames(TextAnchor*) { return kAnchorNames; }

float UiPainter::estimatedTextWidth(std::string_view line, float size) {
    size_t glyphs = 0;
    // For "é", bytes C3 A9, the first is counted and the second is not; ten glyphs at size 20 come
    // to 120 pixels.
    for (unsigned char c : line)
        glyphs += (c & 0xC0) != 0x80; // UTF-8: count the first byte of each character
    return float(glyphs) * size * 0.6f;
}

void TextLabel::paint(UiPainter& painter, const WidgetView& view) const {
    if (text.empty() || fontSize <= 0) return;
    const float size = fittedTextSize(painter, view, text, fontSize, view.rect);
    if (shadow) {
        // The y axis points up, so the negative offset drops the shadow: at size 40 it lies 2
        // pixels right and 2 down. It is painted first so the text covers it.
        const Vec2 drop(size * 0.05f, -size * 0.05f);
        painter.text({view.rect.min + drop, view.rect.max + drop}, text, size,
                     {theme::kShadow.r, theme::kShadow.g, theme::kShadow.b, theme::kShadow.a * color.a},
                     alignment);
    }
    painter.text(view.rect, text, size, color, alignment);
}

void TextLabel::describe(Fields& f) {
    f.field("text", &TextLabel::text);
    f.field("fontSize", &TextLabel::fontSize);
    f.field("color", &TextLabel::color);
    f.field("alignment", &TextLabel::alignment);
    f.field("shadow", &TextLabel::shadow);
}

} // namespace topbin
