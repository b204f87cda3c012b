/*
 * Draws the latest settled swipe over the screen and explains it in words while the stored
 * preference is on. lines() turns the shooter's swipe record into a verdict, a headline and the
 * bend text, or into nothing when there is nothing to show; paint() relies on that empty result as
 * its guard before it touches the record. The trail and its marks are painted first and the text
 * box last, so the words stay on top. F2 or toggle() flips the preference, which is read again on
 * each call.
 */
#include "game/shot/SwipeReadout.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Theme.h"
#include "game/common/PrefKeys.h"
#include "game/shot/Shoot.h"

#include <algorithm>
#include <cmath>

namespace topbin {
namespace {

constexpr Color kTrail{1, 1, 1, 0.95f};
constexpr Color kEdge{0.02f, 0.03f, 0.08f, 0.8f};
constexpr Color kLine{1.0f, 0.85f, 0.2f, 1};   ///< the launch line and where the swipe passed it
constexpr Color kAim{0.3f, 0.9f, 1.0f, 1};     ///< the point that aimed the kick
constexpr Color kBend{0.75f, 0.55f, 1.0f, 1};  ///< the finger in flight
constexpr Color kNoKick{1.0f, 0.6f, 0.15f, 1}; ///< a flick that took no kick
// Slices of the half circle; drawing every other one gives 20 dashes of 4.5 degrees.
constexpr int kArcSegments = 40;

// A thick line made of two triangles, reaching half the width to each side of a-b. Equal end
// points have no direction and would divide by zero, so they draw nothing.
void segment(UiPainter& p, Vec2 a, Vec2 b, float width, Color c) {
    const Vec2 d = b - a;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (len <= 0) return;
    const Vec2 n = Vec2(-d.y, d.x) * (width * 0.5f / len);
    p.fillTriangle(a - n, b - n, b + n, c);
    p.fillTriangle(a - n, b + n, a + n, c);
}

// The dark edges all go down before the colour, so a later stretch's edge can't cut across an
// earlier one. Line and dots get the same rim: with width 6 and dot 8 both edges stick out by 2.8.
void polyline(UiPainter& p, const std::vector<Vec2>& pts, float width, float dot, Color c) {
    for (size_t i = 0; i + 1 < pts.size(); ++i)
        segment(p, pts[i], pts[i + 1], width + 2 * dot * 0.35f, kEdge);
    for (const Vec2& q : pts)
        p.fillCircle(q, dot * 1.35f, kEdge);
    for (size_t i = 0; i + 1 < pts.size(); ++i)
        segment(p, pts[i], pts[i + 1], width, c);
    for (const Vec2& q : pts)
        p.fillCircle(q, dot, c);
}

/// The upper half of the circle the swipe must leave, dashed: only above the press counts.
void launchLine(UiPainter& p, Vec2 centre, float radius, float width) {
    for (int i = 0; i < kArcSegments; i += 2) {
        const float a0 = float(M_PI) * float(i) / kArcSegments;
        const float a1 = float(M_PI) * float(i + 1) / kArcSegments;
        segment(p, centre + radius * Vec2(std::cos(a0), std::sin(a0)),
                centre + radius * Vec2(std::cos(a1), std::sin(a1)), width, kLine);
    }
}

// The arms leave a gap round the centre dot: at r = 22 they run from 9.9 to 28.6.
void crosshair(UiPainter& p, Vec2 at, float r, float width, Color c) {
    p.fillCircle(at, r * 0.28f, c);
    for (Vec2 d : {Vec2(1, 0), Vec2(0, 1)}) {
        segment(p, at + d * (r * 0.45f), at + d * (r * 1.3f), width, c);
        segment(p, at - d * (r * 0.45f), at - d * (r * 1.3f), width, c);
    }
}

} // namespace

bool SwipeReadout::showing() const { return keys::ranged(prefs(), keys::kSwipeReadout, 0, 1, 0) == 1; }

void SwipeReadout::update() {
    if (input().getKeyDown(Key::F2)) toggle();
}

void SwipeReadout::toggle() {
    const bool on = !showing();
    prefs().setInt(keys::kSwipeReadout, on ? 1 : 0);
    Log::info(on ? "swipe read-out on" : "swipe read-out off");
}

std::vector<std::string> SwipeReadout::lines() const {
    if (!showing() || !alive(Shoot::share)) return {};
    const SwipeRecord& r = Shoot::share->swipeRecord();
    if (!r.settled()) return {};
    std::string tag = r.launched() ? "KICK" : "NO KICK";
    // The lift and the bend already carry it; this says why they are not what they were.
    if (r.launched() && r.gain != 1)
        tag += "  (swipe sensitivity " + toText(int(std::lround(r.gain * 100))) + "%)";
    std::vector<std::string> out{tag, swipeHeadline(r)};
    std::string bend = swipeBendLine(r);
    for (size_t start = 0; !bend.empty() && start <= bend.size();) {
        // When no newline is left, find gives npos, which the clamp turns into the end of the
        // text; start then passes the size and the loop stops. A trailing newline adds an empty
        // line.
        const size_t end = std::min(bend.find('\n', start), bend.size());
        out.push_back(bend.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

void SwipeReadout::paint(UiPainter& painter, const WidgetView& view) const {
    const std::vector<std::string> text = lines();
    if (text.empty()) return;
    const SwipeRecord& r = Shoot::share->swipeRecord();
    const float s = view.scale;
    const float stroke = 6 * s, dot = 8 * s;

    if (!r.samples.empty() && r.outcome != SwipeRecord::Outcome::TurnOver) {
        launchLine(painter, r.samples.front(), r.minDistance, 4 * s);
        polyline(painter, r.samples, stroke, dot, kTrail);
        painter.fillCircle(r.samples.front(), dot * 2.2f, kEdge);
        painter.fillCircle(r.samples.front(), dot * 1.6f, kTrail);
        if (r.crossing >= 0 && r.crossing < int(r.samples.size())) {
            painter.fillCircle(r.samples[size_t(r.crossing)], dot * 2.0f, kEdge);
            painter.fillCircle(r.samples[size_t(r.crossing)], dot * 1.5f, kLine);
        }
        if (r.launched()) {
            // Drawn twice at the same radius, first wider and dark, which leaves an outline round
            // the coloured strokes.
            crosshair(painter, r.aimPoint, 22 * s, stroke + 2 * s, kEdge);
            crosshair(painter, r.aimPoint, 22 * s, stroke, kAim);
        } else if (r.samples.size() > 1) {
            painter.fillCircle(r.samples.back(), dot * 1.9f, kEdge);
            painter.fillCircle(r.samples.back(), dot * 1.4f, kNoKick);
        }
    }
    if (r.bendSamples.size() > 1) polyline(painter, r.bendSamples, stroke * 0.8f, dot * 0.8f, kBend);

    // The words: a box from the rectangle's top corner, as wide and tall as its lines, on the
    // side the rectangle is on (a mirrored layout puts it on the right).
    // Larger type grows as far as the lines still fit across the screen, never below as written.
    const float pad = 14 * s, base = fontSize * s;
    // The gap to the nearer screen side is kept on both sides: 40 px on a 1080 px screen with 14
    // px of padding leaves 972 px for text.
    const float margin = std::min(view.rect.min.x, view.screen.x - view.rect.max.x);
    const float room = view.screen.x - 2 * margin - 2 * pad;
    float size = base * view.textScale;
    for (size_t i = 0; i < text.size(); ++i) {
        const float w = painter.textWidth(text[i], i == 0 ? size * 0.8f : size);
        if (w > room) size = std::max(base, size * room / w);
    }
    const float tag = size * 0.8f, gap = size * 0.25f;
    float widest = 0;
    for (size_t i = 0; i < text.size(); ++i)
        widest = std::max(widest, painter.textWidth(text[i], i == 0 ? tag : size));
    const float width = std::min(widest + 2 * pad, view.screen.x - 2 * margin);
    // The tag counts as a full line although its type is smaller, matching the step at the end of
    // the drawing loop.
    const float height = pad * 2 + float(text.size()) * size + float(text.size() - 1) * gap;
    const bool right = view.rect.center().x > view.screen.x * 0.5f;
    const float left = right ? view.rect.max.x - width : view.rect.min.x;
    // y grows upwards: the box hangs from the rectangle's top edge and the lines step down from
    // there.
    const ScreenRect box{{left, view.rect.max.y - height}, {left + width, view.rect.max.y}};
    painter.fillRect(box, theme::kPanel, 18 * s);
    float top = box.max.y - pad;
    for (size_t i = 0; i < text.size(); ++i) {
        // The colours follow the order lines() builds: verdict, headline, then bend text.
        const Color c = i == 0 ? (r.launched() ? kAim : kNoKick) : i == 1 ? theme::kText : kBend;
        const ScreenRect line{{box.min.x + pad, top - size}, {box.max.x - pad, top}};
        painter.text(line, text[i], i == 0 ? tag : size, c, TextAnchor::MiddleLeft);
        top -= size + gap;
    }
}

void SwipeReadout::describe(Fields& f) {
    f.field("fontSize", &SwipeReadout::fontSize);
    f.method("toggle", &SwipeReadout::toggle);
}

} // namespace topbin
