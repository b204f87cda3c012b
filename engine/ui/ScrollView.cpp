/*
 * Moves a content rectangle behind a window. The wheel, drags and the per-frame lateUpdate() all
 * go through scrollTo(), which limits the position to range() and has apply() write it to the
 * content's offset. The offset is rebuilt each time from base_, so awake() has to record base_
 * before the first apply().
 */
#include "engine/ui/ScrollView.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace topbin {

void ScrollView::awake() {
    if (content) base_ = content->offset;
}

Vec2 ScrollView::range(Vec2 screen) const {
    if (!content) return Vec2(0);
    const Canvas* canvas = Canvas::of(gameObject());
    if (!canvas) return Vec2(0);
    const float scale = canvas->scaleFor(screen);
    auto window = canvas->rectOf(gameObject(), screen);
    auto inner = canvas->rectOf(content->gameObject(), screen);
    if (!window || !inner || scale <= 0) return Vec2(0);
    // The rectangles are in screen pixels, the result in reference pixels: content 2000 high in a
    // window of 800 at scale 2 can scroll 600. Content smaller than the window gives 0.
    const Vec2 over = glm::max(Vec2(0), (inner->size() - window->size()) / scale);
    return {horizontal ? over.x : 0, vertical ? over.y : 0};
}

void ScrollView::scrollTo(Vec2 position, Vec2 screen) {
    const Vec2 r = range(screen);
    // Non-finite input goes to the start, since std::clamp would let a NaN through into the
    // offset.
    for (int i = 0; i < 2; ++i)
        scroll_[i] = std::isfinite(position[i]) ? std::clamp(position[i], 0.0f, r[i]) : 0.0f;
    apply();
}

void ScrollView::wheel(Vec2 notches, Vec2 screen) {
    Vec2 to = scroll_;
    // Positive notches show what lies above, so they lower the scroll: from 300, one notch of 120
    // leads to 180.
    if (vertical)
        to.y -= notches.y * wheelStep;
    else if (horizontal) // a plain wheel turns a sideways view too
        to.x -= notches.y * wheelStep;
    if (horizontal) to.x += notches.x * wheelStep;
    scrollTo(to, screen);
}

void ScrollView::apply() {
    if (!content) return;
    // Raising the content shows its lower part, and moving it left shows its right part, hence the
    // opposite signs.
    const Vec2 want = base_ + Vec2(horizontal ? -scroll_.x : 0, vertical ? scroll_.y : 0);
    if (content->offset != want) content->offset = want;
}

// Passes the current scroll through the limits again, with the screen size of this frame.
void ScrollView::lateUpdate() { scrollTo(scroll_, UiSystem::of(*this).screenSize()); }

void ScrollView::pointerDown(const WidgetView&, Vec2 position) {
    grab_ = position;
    grabScroll_ = scroll_;
}

void ScrollView::pointerDrag(const WidgetView& view, Vec2 position) {
    if (view.scale <= 0) return;
    // Measured from the press, not from the last event, so a finger that overshoots the end must
    // come back by as much before the content moves again.
    const Vec2 moved = (position - grab_) / view.scale;
    // Content follows the finger: dragging up shows what lies below.
    scrollTo(grabScroll_ + Vec2(-moved.x, moved.y), view.screen);
}

void ScrollView::paint(UiPainter& painter, const WidgetView& view) const {
    if (color.a > 0) painter.fillRect(view.rect, color, cornerRadius * view.scale);
}

void ScrollView::paintOver(UiPainter& painter, const WidgetView& view) const {
    if (barColor.a <= 0 || !content) return;
    const Vec2 r = range(view.screen);
    const ScreenRect w = view.rect;
    const float thick = 8 * view.scale, inset = 4 * view.scale;
    if (vertical && r.y > 0) {
        const float total = w.height() + r.y * view.scale;
        // The bar's share of the window equals the window's share of the content, but at least
        // three thicknesses. At scale 1, a window of 800 over content of 1600 gives a bar of 400;
        // scrolled by 400 of 800, it starts 200 below the top.
        const float len = std::max(w.height() * w.height() / total, 3 * thick);
        const float top = w.max.y - (w.height() - len) * (scroll_.y / r.y);
        painter.fillRect({{w.max.x - inset - thick, top - len}, {w.max.x - inset, top}}, barColor, thick / 2);
    }
    if (horizontal && r.x > 0) {
        const float total = w.width() + r.x * view.scale;
        const float len = std::max(w.width() * w.width() / total, 3 * thick);
        const float left = w.min.x + (w.width() - len) * (scroll_.x / r.x);
        painter.fillRect({{left, w.min.y + inset}, {left + len, w.min.y + inset + thick}}, barColor,
                         thick / 2);
    }
}

void ScrollView::describe(Fields& f) {
    f.field("content", &ScrollView::content);
    f.field("vertical", &ScrollView::vertical);
    f.field("horizontal", &ScrollView::horizontal);
    f.field("wheelStep", &ScrollView::wheelStep);
    f.field("dragSlop", &ScrollView::dragSlop);
    f.field("color", &ScrollView::color);
    f.field("cornerRadius", &ScrollView::cornerRadius);
    f.field("barColor", &ScrollView::barColor);
}

} // namespace topbin
