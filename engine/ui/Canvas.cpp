/*
 * Turns a tree of scene objects into screen rectangles and hands widgets their views for painting
 * or enumeration. The scale comes from the screen size first; rectangles are then placed from the
 * canvas's object downwards, each inside its parent's, with the mirror flag carried along. visit()
 * does this for the whole tree and rectOf() for a single chain of ancestors, so a change to the
 * placement in one must be matched in the other. Enabling and disabling add and remove the canvas
 * in UiSystem, and awake() takes the order number that settles ties in sortOrder.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/UiPainter.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace topbin {
namespace {

// Listed in the declaration order of ScreenMatchMode; keep the two in step.
constexpr std::string_view kMatchNames[] = {"Expand", "Shrink", "MatchWidthOrHeight"};
constexpr Vec2 kDefaultReference{1080, 1920};

// Rules out NaN and infinity as well as zero and negative sizes, because scaleFor divides by the
// reference and takes logarithms of the ratios.
bool usable(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y) && v.x > 0 && v.y > 0; }

using Visit = std::function<void(Widget&, const WidgetView&)>;

// How the player's look lays a canvas out.
struct Layout {
    float scale = 1;
    Vec2 screen{0};
    float textScale = 1;
};

// Parents before children; `after` sees a widget again once everything under it has been seen.
// A widget lying wholly outside its clip is skipped (its children still are looked at).
void visit(const SceneObject& obj, const ScreenRect& parent, ScreenRect clip, bool isCanvas, bool mirrored,
           const Layout& layout, const Visit& fn, const Visit* after) {
    ScreenRect rect = parent;
    if (!isCanvas)
        if (const UiRect* r = obj.getComponent<UiRect>()) {
            // Mirroring can only be switched off on the way down: below an object that opts out,
            // everything keeps its written sides too.
            mirrored = mirrored && r->mirrorable;
            rect = r->place(parent, layout.scale, mirrored);
        }
    const WidgetView view{rect, layout.scale, layout.screen, clip, layout.textScale};
    // A rectangle without area skips the overlap test, so widgets on it are still visited.
    const bool shown = rect.overlaps(clip) || rect.width() <= 0 || rect.height() <= 0;
    // The object's own widgets are given the clip from above; only its children get the narrowed
    // one.
    ScreenRect inner = clip;
    for (auto& c : obj.components())
        if (auto* w = dynamic_cast<Widget*>(c.get()); w && w->enabled() && !w->destroyed()) {
            if (shown) fn(*w, view);
            if (w->clipsChildren()) inner = inner.intersect(rect);
        }
    for (Transform* t : obj.transform().children()) {
        const SceneObject& child = t->gameObject();
        if (child.activeSelf() && !child.destroyed())
            visit(child, rect, inner, false, mirrored, layout, fn, after);
    }
    // Runs after the recursion, so paintOver lands on top of the children, still with the clip
    // from above rather than the object's own.
    if (after && shown)
        for (auto& c : obj.components())
            if (auto* w = dynamic_cast<Widget*>(c.get()); w && w->enabled() && !w->destroyed())
                (*after)(*w, view);
}

Layout layoutOf(const Canvas& c, Vec2 screen) {
    return {c.scaleFor(screen), screen, UiSystem::of(c).look().textScale};
}

// Means no clip; paint() compares with this exact value to choose between clearing and setting
// one.
const ScreenRect kEverywhere{Vec2(-1e30f), Vec2(1e30f)};

} // namespace

std::span<const std::string_view> enumNames(ScreenMatchMode*) { return kMatchNames; }

void Canvas::awake() {
    if (!usable(referenceResolution)) {
        Log::error(
            "Canvas '" + gameObject().path() + "': referenceResolution must be two positive numbers, not [" +
            toText(referenceResolution.x) + ", " + toText(referenceResolution.y) + "]; using [1080, 1920]");
        referenceResolution = kDefaultReference;
    }
    order_ = UiSystem::of(*this).nextOrder();
}

void Canvas::onEnable() { UiSystem::of(*this).addCanvas(*this); }

void Canvas::onDisable() { UiSystem::of(*this).removeCanvas(*this); }

Vec2 Canvas::referenceFor(Vec2 screen) const {
    // The field is public and may change after awake() has checked it, so the fallback is repeated
    // here.
    Vec2 ref = usable(referenceResolution) ? referenceResolution : kDefaultReference;
    // A square reference never turns, and a square screen counts as landscape: 1080x1920 on a
    // 1000x1000 screen becomes 1920x1080.
    if (turnWithScreen && (ref.x < ref.y) != (screen.x < screen.y) && ref.x != ref.y) std::swap(ref.x, ref.y);
    return ref;
}

float Canvas::scaleFor(Vec2 screen) const {
    // Zero tells callers that there is nothing to lay out; paint, forEachWidget and viewOf all
    // give up on it.
    if (!usable(screen)) return 0;
    const Vec2 ref = referenceFor(screen);
    const float sx = screen.x / ref.x, sy = screen.y / ref.y;
    switch (screenMatchMode) {
    case ScreenMatchMode::Shrink:
        return std::max(sx, sy);
    case ScreenMatchMode::MatchWidthOrHeight: {
        // The finite test comes first because clamp would let NaN through; such a value falls back
        // to the width's ratio.
        float t = std::isfinite(matchWidthOrHeight) ? std::clamp(matchWidthOrHeight, 0.0f, 1.0f) : 0.0f;
        // With ratios 0.5 and 2 and t = 0.5 the logarithms -1 and 1 cancel, giving a scale of 1,
        // where a plain average would give 1.25.
        return std::exp2(std::log2(sx) * (1 - t) + std::log2(sy) * t);
    }
    default:
        return std::min(sx, sy);
    }
}

std::optional<ScreenRect> Canvas::rectOf(const SceneObject& obj, Vec2 screen, ScreenRect* clip) const {
    std::vector<const SceneObject*> chain; // obj up to (not including) the canvas's object
    const SceneObject* o = &obj;
    while (o && o != &gameObject()) {
        chain.push_back(o);
        o = o->parent();
    }
    // The walk passed the root without meeting this canvas's object, so obj is not under it. For
    // the canvas's own object the chain is empty and the result is the full screen.
    if (!o) return std::nullopt;
    const float scale = scaleFor(screen);
    bool mirrored = mirroredNow();
    ScreenRect rect{Vec2(0), screen};
    if (clip) *clip = kEverywhere;
    // Backwards, from the outermost ancestor to obj, since each placement needs its parent's
    // finished rectangle.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (const UiRect* r = (*it)->getComponent<UiRect>()) {
            mirrored = mirrored && r->mirrorable;
            rect = r->place(rect, scale, mirrored);
        }
        // The clip of `obj` comes from the widgets above it, not from its own.
        if (clip && *it != &obj)
            for (auto& c : (*it)->components())
                if (auto* w = dynamic_cast<Widget*>(c.get()); w && w->enabled() && w->clipsChildren())
                    *clip = clip->intersect(rect);
    }
    return rect;
}

void Canvas::forEachWidget(Vec2 screen, const std::function<void(Widget&, const WidgetView&)>& fn) const {
    const float scale = scaleFor(screen);
    if (scale <= 0) return;
    visit(gameObject(), ScreenRect{Vec2(0), screen}, kEverywhere, true, mirroredNow(),
          layoutOf(*this, screen), fn, nullptr);
}

void Canvas::paint(UiPainter& painter, Vec2 screen) const {
    const float scale = scaleFor(screen);
    if (scale <= 0) return;
    // The painter hears of the clip only when it changes, and is left with none.
    ScreenRect current = kEverywhere;
    auto clipTo = [&](const ScreenRect& clip) {
        if (clip == current) return;
        current = clip;
        if (clip == kEverywhere)
            painter.clearClip();
        else
            painter.setClip(clip);
    };
    const Visit draw = [&](Widget& w, const WidgetView& view) {
        clipTo(view.clip);
        w.paint(painter, view);
    };
    const Visit over = [&](Widget& w, const WidgetView& view) {
        clipTo(view.clip);
        w.paintOver(painter, view);
    };
    visit(gameObject(), ScreenRect{Vec2(0), screen}, kEverywhere, true, mirroredNow(),
          layoutOf(*this, screen), draw, &over);
    clipTo(kEverywhere);
}

bool Canvas::mirroredNow() const { return mirrorable && UiSystem::of(*this).look().mirrored; }

bool Canvas::drawsBefore(const Canvas& other) const {
    return sortOrder != other.sortOrder ? sortOrder < other.sortOrder : order_ < other.order_;
}

Canvas* Canvas::of(const SceneObject& obj) {
    // The walk goes on past the first canvas found, so a nested canvas and its widgets get the
    // outermost one's scale and mirroring.
    Canvas* outer = nullptr;
    for (const SceneObject* o = &obj; o; o = o->parent())
        if (Canvas* c = o->getComponent<Canvas>()) outer = c;
    return outer;
}

std::optional<WidgetView> Canvas::viewOf(const Widget& widget, Vec2 screen) {
    if (!widget.isActiveAndEnabled()) return std::nullopt;
    Canvas* canvas = of(widget.gameObject());
    if (!canvas || !canvas->isActiveAndEnabled()) return std::nullopt;
    const float scale = canvas->scaleFor(screen);
    ScreenRect clip;
    std::optional<ScreenRect> rect = canvas->rectOf(widget.gameObject(), screen, &clip);
    // rectOf still returns a rectangle when the scale is 0, so the scale needs its own test.
    if (!rect || scale <= 0) return std::nullopt;
    return WidgetView{*rect, scale, screen, clip, UiSystem::of(*canvas).look().textScale};
}

void Canvas::describe(Fields& f) {
    f.field("referenceResolution", &Canvas::referenceResolution);
    f.field("screenMatchMode", &Canvas::screenMatchMode);
    f.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    f.field("turnWithScreen", &Canvas::turnWithScreen);
    f.field("sortOrder", &Canvas::sortOrder);
    f.field("mirrorable", &Canvas::mirrorable);
}

} // namespace topbin
