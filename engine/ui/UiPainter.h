#pragma once
// What widgets draw with. The window's painter turns these calls into Dear ImGui draw lists;
// headless nothing paints, and tests may record the calls. Everything is in screen pixels with
// the origin at the bottom-left corner.

#include "engine/core/Math.h"
#include "engine/ui/UiRect.h"

#include <span>
#include <string>
#include <string_view>

namespace topbin {

/// Where text sits in its rectangle.
// clang-format off
enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};
// clang-format on
std::span<const std::string_view> enumNames(TextAnchor*);

class UiPainter {
public:
    virtual ~UiPainter() = default;
    /// A filled rectangle; `rounding` is the corner radius in pixels.
    virtual void fillRect(const ScreenRect& r, Color c, float rounding) = 0;
    virtual void strokeRect(const ScreenRect& r, Color c, float rounding, float thickness) = 0;
    /// The texture at a resource path stretched over `r`, multiplied by `tint`.
    virtual void image(const ScreenRect& r, const std::string& texturePath, Color tint, float rounding) = 0;
    /// The same, turned by `degrees` (counter-clockwise on the screen) about the centre of `r`. A
    /// painter that cannot turn images draws it upright.
    virtual void turnedImage(const ScreenRect& r, const std::string& texturePath, Color tint,
                             float /*degrees*/) {
        image(r, texturePath, tint, 0);
    }
    virtual void fillCircle(Vec2 centre, float radius, Color c) = 0;
    virtual void fillTriangle(Vec2 a, Vec2 b, Vec2 c, Color color) = 0;
    /// Text of `size` pixels (line height), one line per '\n', placed in `r` by `anchor`.
    virtual void text(const ScreenRect& r, std::string_view text, float size, Color c, TextAnchor anchor) = 0;
    /// How wide one line of text is at `size` pixels. Without a font: an estimate from the
    /// game's type, whose average glyph is about 0.6 of its line height.
    virtual float textWidth(std::string_view line, float size) const {
        return estimatedTextWidth(line, size);
    }
    static float estimatedTextWidth(std::string_view line, float size);
    /// What follows is drawn only inside `r`, until the next setClip or clearClip.
    virtual void setClip(const ScreenRect& /*r*/) {}
    virtual void clearClip() {}
};

} // namespace topbin
