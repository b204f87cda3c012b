#pragma once
// An RGBA image in floats and shape painting by signed distance: a shape is a function from a
// point (in pixels; pixel centres at +0.5) to its distance from the outline, negative inside.
// Coverage comes from the distance, so every edge is anti-aliased for free.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace assetgen {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
};

/// "#RRGGBB" as a colour.
constexpr Rgba hex(uint32_t rgb, float a = 1) {
    return {float((rgb >> 16) & 0xFF) / 255.0f, float((rgb >> 8) & 0xFF) / 255.0f, float(rgb & 0xFF) / 255.0f,
            a};
}
inline Rgba withAlpha(Rgba c, float a) { return {c.r, c.g, c.b, a}; }
inline Rgba scaled(Rgba c, float k) {
    return {std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k), c.a};
}
inline Rgba lerp(Rgba x, Rgba y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

struct P2 {
    float x = 0, y = 0;
};
inline P2 operator+(P2 a, P2 b) { return {a.x + b.x, a.y + b.y}; }
inline P2 operator-(P2 a, P2 b) { return {a.x - b.x, a.y - b.y}; }
inline P2 operator*(P2 a, float k) { return {a.x * k, a.y * k}; }
inline float dot(P2 a, P2 b) { return a.x * b.x + a.y * b.y; }
inline float length(P2 a) { return std::sqrt(dot(a, a)); }

namespace sdf {
inline float circle(P2 p, P2 c, float r) { return length(p - c) - r; }
inline float ring(P2 p, P2 c, float r, float halfWidth) { return std::fabs(length(p - c) - r) - halfWidth; }
/// Distance to the segment ab, minus `radius`: a capsule.
inline float segment(P2 p, P2 a, P2 b, float radius) {
    P2 pa = p - a, ba = b - a;
    float h = std::clamp(dot(pa, ba) / std::max(1e-12f, dot(ba, ba)), 0.0f, 1.0f);
    return length(pa - ba * h) - radius;
}
/// An axis-aligned box with rounded corners.
inline float box(P2 p, P2 centre, P2 half, float cornerRadius = 0) {
    P2 d{std::fabs(p.x - centre.x) - half.x + cornerRadius,
         std::fabs(p.y - centre.y) - half.y + cornerRadius};
    P2 outside{std::max(d.x, 0.0f), std::max(d.y, 0.0f)};
    return length(outside) + std::min(std::max(d.x, d.y), 0.0f) - cornerRadius;
}
/// A closed polygon (any winding).
float polygon(P2 p, const std::vector<P2>& v);
/// A polyline thickened to `radius`.
float polyline(P2 p, const std::vector<P2>& v, float radius);
} // namespace sdf

class Canvas {
public:
    Canvas(int width, int height, Rgba fill);

    int width() const { return w_; }
    int height() const { return h_; }
    Rgba& at(int x, int y) { return px_[size_t(y) * size_t(w_) + size_t(x)]; }
    const Rgba& at(int x, int y) const { return px_[size_t(y) * size_t(w_) + size_t(x)]; }

    /// Source-over of `c` at `coverage` (0..1) on one pixel.
    void blend(int x, int y, Rgba c, float coverage);

    /// Paints `c` where `shape` covers, within the box [x0, x1) x [y0, y1) (pixels). With
    /// `wrap` the box may cross the edges and the shape continues on the opposite side, for
    /// textures that tile.
    template <class Shape>
    void paint(float x0, float y0, float x1, float y1, Shape&& shape, Rgba c, bool wrap = false) {
        int ix0 = int(std::floor(x0)), iy0 = int(std::floor(y0));
        int ix1 = int(std::ceil(x1)), iy1 = int(std::ceil(y1));
        if (!wrap) {
            ix0 = std::max(ix0, 0), iy0 = std::max(iy0, 0);
            ix1 = std::min(ix1, w_), iy1 = std::min(iy1, h_);
        }
        for (int y = iy0; y < iy1; ++y)
            for (int x = ix0; x < ix1; ++x) {
                float d = shape(P2{float(x) + 0.5f, float(y) + 0.5f});
                float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
                if (cover <= 0) continue;
                blend(((x % w_) + w_) % w_, ((y % h_) + h_) % h_, c, cover);
            }
    }
    /// Paints over the whole image.
    template <class Shape> void paint(Shape&& shape, Rgba c) {
        paint(0, 0, float(w_), float(h_), std::forward<Shape>(shape), c);
    }

    /// Multiplies the colour (not alpha) of every pixel by `f(x, y)`.
    template <class F> void shade(F&& f) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                Rgba& p = at(x, y);
                float k = f(x, y);
                p.r = std::clamp(p.r * k, 0.0f, 1.0f);
                p.g = std::clamp(p.g * k, 0.0f, 1.0f);
                p.b = std::clamp(p.b * k, 0.0f, 1.0f);
            }
    }

    /// 8-bit RGBA, rows from the top.
    std::vector<uint8_t> rgba8() const;

private:
    int w_, h_;
    std::vector<Rgba> px_;
};

} // namespace assetgen
