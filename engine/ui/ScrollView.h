#pragma once
// A scrolling viewport: its object's rectangle is a window onto `content`, a UI object under it
// that is usually taller (or wider) than the window. A drag or the mouse wheel moves the content;
// whatever of it lies outside the window is neither drawn nor pressed.
//
// A press that begins on a button (or any widget) inside the view and then moves further than
// `dragSlop` becomes a drag of the view, and the button does not act on its release: a finger can
// scroll a grid made of buttons. Widgets that follow a drag themselves (sliders) keep theirs.
//
// The scroll position is in reference pixels: 0 shows the content's top (or left) edge at the
// window's top (or left), and it never goes past the content's far edge. The content's own
// UiRect places it at position 0; the view adds the scroll to that placement.

#include "engine/core/Ref.h"
#include "engine/ui/Theme.h"
#include "engine/ui/Widget.h"

namespace topbin {

class ScrollView : public Widget {
public:
    static void describe(Fields& f);

    Ref<UiRect> content;           ///< what scrolls: an object under this one
    bool vertical = true;          ///< scrolls up and down
    bool horizontal = false;       ///< scrolls left and right
    float wheelStep = 120;         ///< reference pixels per notch of the wheel
    float dragSlop = 12;           ///< reference pixels a press moves before it is a drag
    Color color{0, 0, 0, 0};       ///< the window's background (none by default)
    float cornerRadius = 0;        ///< reference pixels
    Color barColor{1, 1, 1, 0.5f}; ///< the scroll bar along the right (or bottom) edge

    /// Reference pixels scrolled from the content's start, each axis.
    Vec2 scroll() const { return scroll_; }
    /// Scrolls to `position` (reference pixels), kept within the content on a screen of that size.
    void scrollTo(Vec2 position, Vec2 screen);
    /// How far the content can scroll on a screen of that size (reference pixels, each axis).
    Vec2 range(Vec2 screen) const;
    /// One wheel event of `notches` (positive: away from the user, which shows what lies above).
    void wheel(Vec2 notches, Vec2 screen);

    void awake() override;
    /// Keeps the scroll within the content after the screen turns or the content changes.
    void lateUpdate() override;

    void paint(UiPainter& painter, const WidgetView& view) const override;
    void paintOver(UiPainter& painter, const WidgetView& view) const override;
    bool takesPointer() const override { return true; }
    bool clipsChildren() const override { return true; }
    float dragSlopPixels(const WidgetView& view) const override { return dragSlop * view.scale; }
    void pointerDown(const WidgetView& view, Vec2 position) override;
    void pointerDrag(const WidgetView& view, Vec2 position) override;

private:
    /// Moves the content's rectangle to the scroll position.
    void apply();
    Vec2 scroll_{0};
    Vec2 base_{0};       ///< the content's offset as the file placed it
    Vec2 grab_{0};       ///< the pointer where a drag began, screen pixels
    Vec2 grabScroll_{0}; ///< the scroll then
};

} // namespace topbin
