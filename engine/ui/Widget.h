#pragma once
// The base of everything a canvas draws, and of the widgets one presses. A widget is a component
// on an object under a Canvas; its rectangle comes from the object's UiRect (Canvas.h). Presses
// reach it through UiPointer, which also keeps them from the game underneath.

#include "engine/core/Component.h"
#include "engine/ui/UiPainter.h"
#include "engine/ui/UiRect.h"

namespace topbin {

/// Where a widget is this frame.
struct WidgetView {
    ScreenRect rect; ///< pixels, origin bottom-left
    float scale = 1; ///< screen pixels per reference pixel
    Vec2 screen{0};  ///< screen size, pixels
    /// What of the screen it may draw on and be pressed in: the screen, or less under a scroll view.
    ScreenRect clip{Vec2(-1e30f), Vec2(1e30f)};
    /// The player's text size, 1 as written (UiSystem::look).
    float textScale = 1;
};

/// The line height, in pixels, that text written at `fontSize` reference pixels is drawn at in
/// `box`: grown by the view's text scale as far as it still fits the box, never below the size
/// as written (a label that already overflows stays as it was).
float fittedTextSize(const UiPainter& painter, const WidgetView& view, std::string_view text, float fontSize,
                     const ScreenRect& box);

class Widget : public Component {
public:
    virtual void paint(UiPainter& painter, const WidgetView& view) const = 0;
    /// A press here belongs to the UI (the game never sees it).
    virtual bool takesPointer() const { return false; }
    /// Where a press counts as on this widget.
    virtual ScreenRect hitRect(const WidgetView& view) const { return view.rect; }

    // Called by UiPointer for a press that this widget took; `position` in screen pixels.
    virtual void pointerDown(const WidgetView&, Vec2 /*position*/) {}
    virtual void pointerDrag(const WidgetView&, Vec2 /*position*/) {}
    /// `inside`: released over the widget it was pressed on.
    virtual void pointerUp(const WidgetView&, Vec2 /*position*/, bool /*inside*/) {}

    /// Drawn after the widgets under this one's object (a scroll view's bar over its content).
    virtual void paintOver(UiPainter&, const WidgetView&) const {}
    /// What lies under this object is drawn and pressed only inside this widget's rectangle.
    virtual bool clipsChildren() const { return false; }
    /// More than 0: a press on a widget under this object that moves further than this many screen
    /// pixels becomes this widget's drag (a scroll view).
    virtual float dragSlopPixels(const WidgetView&) const { return 0; }
    /// Follows a drag itself (a slider): such a press stays its own however far it moves.
    virtual bool dragsItself() const { return false; }
};

/// A widget one presses: it can be made non-interactable (greyed, and presses do nothing, though
/// they still do not reach the game), and its hit area is never smaller than a fingertip.
class Selectable : public Widget {
public:
    bool interactable = true;

    /// Interactable, and its component and object active.
    bool isInteractable() const { return interactable && isActiveAndEnabled(); }
    bool takesPointer() const override { return true; }
    ScreenRect hitRect(const WidgetView& view) const override;

    /// Held down with the pointer still over it.
    bool pressed() const { return pressed_; }
    /// The mouse is over it (never on a touch screen).
    bool hovered() const { return hovered_; }

protected:
    static void describeSelectable(Fields& f);
    /// The face colour for the current state: greyed, pressed or hovered.
    Color stateColor(Color base) const;

private:
    friend class UiPointer;
    bool pressed_ = false;
    bool hovered_ = false;
};

} // namespace topbin
