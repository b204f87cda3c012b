#include "engine/ui/TextLabel.h"

namespace topbin {
namespace {
constexpr std::string_view kAnchorNames[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                             "MiddleLeft", "MiddleCenter", "MiddleRight",
                                             "LowerLeft",  "LowerCenter",  "LowerRight"};
} // namespace

std::span<const std::string_view> enumNames(TextAnchor*) { return kAnchorNames; }

void TextLabel::paint(UiPainter& painter, const WidgetView& view) const {
    if (text.empty() || fontSize <= 0) return;
    const float size = fontSize * view.scale;
    if (shadow) {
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
