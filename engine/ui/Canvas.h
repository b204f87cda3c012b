#pragma once
// A canvas: the root of a tree of UI objects drawn over the 3D picture.
//
// Layout. A UI object is a scene object under a Canvas object. Its rectangle is placed inside its
// parent's by its UiRect component; an object without one fills its parent, and the canvas's
// own object fills the screen. Under a widget that clips its children (ScrollView), what lies
// outside its rectangle is neither drawn nor pressed. UiRect's fields, in the canvas's reference
// pixels:
//   anchorMin, anchorMax  fractions of the parent's rectangle, [0, 0] its bottom-left corner and
//                         [1, 1] its top-right. Equal anchors pin a point of the parent; unequal
//                         ones stretch with it.
//   size                  added to the anchors' span: width and height for pinned anchors,
//                         negative margins for stretched ones.
//   pivot                 the point of the rectangle, as fractions of it, that `offset` places.
//   offset                from the anchors' point (the anchors' span at the pivot) to the pivot.
// In screen pixels, with s the canvas scale:
//   extent  = parent.size * (anchorMax - anchorMin) + size * s
//   pivotAt = parent.min + parent.size * mix(anchorMin, anchorMax, pivot) + offset * s
//   rect    = [pivotAt - pivot * extent, pivotAt + (1 - pivot) * extent]
// Examples on the 1080x1920 reference:
//   a bar 180 high along the top:        anchorMin [0, 1], anchorMax [1, 1], pivot [0.5, 1], size [0, 180]
//   a 300x120 button 40 in from the bottom-right corner:
//                                        anchors [1, 0], pivot [1, 0], offset [-40, 40], size [300, 120]
//   a full-screen panel with 24 margins: anchorMin [0, 0], anchorMax [1, 1], size [-48, -48]
//
// Scale. One factor turns reference pixels into screen pixels, from the ratios of the screen to
// the reference resolution:
//   Expand              the smaller ratio: the whole reference area fits on the screen (default)
//   Shrink              the larger ratio: the reference area covers the screen
//   MatchWidthOrHeight  the two blended by matchWidthOrHeight (0 the width's, 1 the height's),
//                       geometrically, so that 0.5 sits between a halving and a doubling
// When the screen's orientation differs from the reference's (a landscape window, a portrait
// reference), the reference is turned first (1920x1080): type and buttons keep their size, and
// anchored layouts stretch along the long side.
//
// The player's look (UiSystem::look). Mirrored, a canvas is laid out as its left-right mirror
// image: every UiRect's horizontal anchors, pivot and offset flipped, so a button in the
// bottom-left corner sits in the bottom-right one; text and pictures are not turned round. The
// text scale grows type inside the rectangles as laid out, never the rectangles themselves.
//
// Drawing and presses. Canvases draw in increasing sortOrder, then in creation order; within one,
// parents before children and siblings in order, so later ones lie on top. A canvas under another
// is only a container. Inactive objects and disabled widgets are neither drawn nor pressed; a
// press goes to the topmost widget that takes it (UiPointer).

#include "engine/core/Component.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/Widget.h"

#include <functional>
#include <optional>
#include <vector>

namespace topbin {

class UiPainter;

enum class ScreenMatchMode { Expand, Shrink, MatchWidthOrHeight };
std::span<const std::string_view> enumNames(ScreenMatchMode*);

class Canvas : public Component {
public:
    static void describe(Fields& f);
    void awake() override;
    void onEnable() override;
    void onDisable() override;

    Vec2 referenceResolution{1080, 1920}; ///< pixels the layout is written for
    ScreenMatchMode screenMatchMode = ScreenMatchMode::Expand;
    float matchWidthOrHeight = 0.5f; ///< MatchWidthOrHeight only: 0 width .. 1 height
    bool turnWithScreen = true;      ///< turn the reference to the screen's orientation
    int sortOrder = 0;               ///< higher draws later, on top
    /// Laid out as its mirror image while the UI is mirrored (UiSystem::look); false for a
    /// canvas whose sides mean something. UiRect::mirrorable keeps single objects as written.
    bool mirrorable = true;

    /// The reference resolution in use on a screen of that size.
    Vec2 referenceFor(Vec2 screen) const;
    /// Screen pixels per reference pixel on a screen of that size.
    float scaleFor(Vec2 screen) const;
    /// Where `obj` (this canvas's object or one under it) lies on a screen of that size; `clip`,
    /// when given, gets what of the screen the scroll views above it leave it.
    std::optional<ScreenRect> rectOf(const SceneObject& obj, Vec2 screen, ScreenRect* clip = nullptr) const;
    /// Every widget that draws, in drawing order, with where it is.
    void forEachWidget(Vec2 screen, const std::function<void(Widget&, const WidgetView&)>& visit) const;
    void paint(UiPainter& painter, Vec2 screen) const;

    /// Laid out mirrored this frame.
    bool mirroredNow() const;
    /// Draws under `other`: a lower sortOrder, or the same one and made earlier.
    bool drawsBefore(const Canvas& other) const;
    /// The canvas that draws `obj`: its outermost canvas ancestor (or itself), or nullptr.
    static Canvas* of(const SceneObject& obj);
    /// Where `widget` is this frame, when it draws at all.
    static std::optional<WidgetView> viewOf(const Widget& widget, Vec2 screen);

private:
    uint64_t order_ = 0; ///< creation order among canvases
};

} // namespace topbin
