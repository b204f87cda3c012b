/*
 * Measures distances to polygons and polylines, blends colours into float pixels, and converts to
 * bytes only at the end, so repeated blends gather no 8-bit rounding.
 */
#include "Canvas.h"

namespace assetgen {

namespace sdf {

float polygon(P2 p, const std::vector<P2>& v) {
    // Stays squared until the final root; v must not be empty, since v[0] is read here.
    float d = dot(p - v[0], p - v[0]);
    float s = 1;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        P2 e = v[j] - v[i], w = p - v[i];
        P2 b = w - e * std::clamp(dot(w, e) / dot(e, e), 0.0f, 1.0f);
        d = std::min(d, dot(b, b));
        bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        // Each edge crossed by a horizontal ray from p flips the sign, so an odd count means
        // inside, for either winding.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

float polyline(P2 p, const std::vector<P2>& v, float radius) {
    float d = 1e9f;
    for (size_t i = 1; i < v.size(); ++i)
        d = std::min(d, segment(p, v[i - 1], v[i], radius));
    // A lone point has no segment and becomes a dot; an empty list stays at 1e9, far outside.
    if (v.size() == 1) d = circle(p, v[0], radius);
    return d;
}

} // namespace sdf

Canvas::Canvas(int width, int height, Rgba fill)
    : w_(width), h_(height), px_(size_t(width) * size_t(height), fill) {}

void Canvas::blend(int x, int y, Rgba c, float coverage) {
    Rgba& d = at(x, y);
    float sa = c.a * coverage;
    float oa = sa + d.a * (1 - sa);
    // With both layers fully transparent, the divisions below would be by zero.
    if (oa <= 0) return;
    // Straight alpha: a fully transparent pixel takes the painted colour, so filtered edges
    // never darken towards black.
    float dw = d.a * (1 - sa);
    d.r = (c.r * sa + d.r * dw) / oa;
    d.g = (c.g * sa + d.g * dw) / oa;
    d.b = (c.b * sa + d.b * dw) / oa;
    d.a = oa;
}

std::vector<uint8_t> Canvas::rgba8() const {
    std::vector<uint8_t> out(px_.size() * 4);
    // Clamping first stops the byte wrapping; 0.5 gives 127.5, stored as 128.
    auto q = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    for (size_t i = 0; i < px_.size(); ++i) {
        out[i * 4 + 0] = q(px_[i].r);
        out[i * 4 + 1] = q(px_[i].g);
        out[i * 4 + 2] = q(px_[i].b);
        out[i * 4 + 3] = q(px_[i].a);
    }
    return out;
}

} // namespace assetgen
