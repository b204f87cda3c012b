#pragma once
// Where a UI object sits inside its parent's rectangle: anchors, pivot, offset and size, in the
// canvas's reference pixels. The scheme is described at the top of Canvas.h.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace topbin {

/// A rectangle on the screen in pixels, origin at the bottom-left corner (as Input's positions).
struct ScreenRect {
    Vec2 min{0};
    Vec2 max{0};

    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    /// Inclusive of the lower-left edges, exclusive of the upper-right ones.
    bool contains(Vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x < max.x && p.y < max.y; }
    /// The same centre, each side at least `minSide` pixels.
    ScreenRect grownTo(float minSide) const;
    /// The part both cover (empty, min ≥ max on some axis, when they do not meet).
    ScreenRect intersect(const ScreenRect& o) const { return {glm::max(min, o.min), glm::min(max, o.max)}; }
    bool overlaps(const ScreenRect& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
    bool operator==(const ScreenRect&) const = default;
};

class UiRect : public Component {
public:
    static void describe(Fields& f);

    Vec2 anchorMin{0.5f, 0.5f}; ///< fraction of the parent, (0, 0) its bottom-left
    Vec2 anchorMax{0.5f, 0.5f}; ///< fraction of the parent, (1, 1) its top-right
    Vec2 pivot{0.5f, 0.5f};     ///< fraction of this rectangle that `offset` places
    Vec2 offset{0, 0};          ///< reference pixels from the anchors' point to the pivot
    Vec2 size{100, 100};        ///< reference pixels added to the anchors' span
    /// Follows a mirrored canvas; false keeps this object, and all under it, laid out as written
    /// (a row of levels read left to right, a button that means "left").
    bool mirrorable = true;

    /// This rectangle inside `parent`, with `scale` screen pixels per reference pixel; `mirrored`
    /// places it as its left-right mirror image (anchors, pivot and offset flipped).
    ScreenRect place(const ScreenRect& parent, float scale, bool mirrored = false) const;
};

} // namespace topbin
