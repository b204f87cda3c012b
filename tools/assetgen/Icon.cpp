// Drawn in a unit square and scaled, so every size is the same picture, sharp at its own
// resolution rather than a downscaled large one.

#include "Icon.h"

#include "Output.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace assetgen {

Canvas iconImage(int size) {
    const float s = float(size);
    auto at = [s](float x, float y) { return P2{x * s, y * s}; };
    Canvas c(size, size, Rgba{0, 0, 0, 0});

    // The tile: a floodlit pitch, darker toward the bottom, with mowing stripes.
    const P2 mid = at(0.5f, 0.5f);
    const P2 half = at(0.47f, 0.47f);
    auto tile = [&](P2 p) { return sdf::box(p, mid, half, 0.2f * s); };
    c.paint(tile, hex(0x0E7A40));
    c.shade([&](int x, int y) {
        float v = (float(y) + 0.5f) / s;
        float stripe = (int((float(x) + 0.5f) / s * 6.0f) % 2) ? 0.93f : 1.0f;
        return (1.15f - 0.45f * v) * stripe;
    });

    // The goal: posts and crossbar, with the net behind as a faint grid.
    const float left = 0.17f, right = 0.83f, bar = 0.24f, ground = 0.66f, post = 0.028f;
    auto net = [&](P2 p) {
        float d = 1e9f;
        for (float x = left; x <= right + 1e-3f; x += 0.066f)
            d = std::min(d, sdf::segment(p, at(x, bar), at(x, ground), 0.004f * s));
        for (float y = bar; y <= ground + 1e-3f; y += 0.066f)
            d = std::min(d, sdf::segment(p, at(left, y), at(right, y), 0.004f * s));
        return d;
    };
    c.paint(net, hex(0xFFFFFF, 0.35f));
    auto frame = [&](P2 p) {
        std::vector<P2> line{at(left, ground), at(left, bar), at(right, bar), at(right, ground)};
        return sdf::polyline(p, line, post * s);
    };
    c.paint(frame, hex(0xFFFFFF));

    // The ball's curling path from the spot, fading toward where it was struck.
    const P2 ball = at(0.685f, 0.37f);
    const float r = 0.09f * s;
    const P2 from = at(0.36f, 0.90f), bend = at(0.20f, 0.48f);
    // One stroke whose width and strength grow along it: nearest sample per pixel.
    constexpr int kSteps = 64;
    std::vector<P2> path;
    for (int i = 0; i <= kSteps; ++i) {
        float t = float(i) / kSteps, u = 1 - t;
        path.push_back(from * (u * u) + bend * (2 * u * t) + ball * (t * t));
    }
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const P2 p{float(x) + 0.5f, float(y) + 0.5f};
            float best = 1e9f, bestT = 0;
            for (int i = 0; i < kSteps; ++i) {
                float t = (float(i) + 0.5f) / kSteps;
                float d = sdf::segment(p, path[size_t(i)], path[size_t(i) + 1], (0.012f + 0.03f * t) * s);
                if (d < best) best = d, bestT = t;
            }
            float cover = std::clamp(0.5f - best, 0.0f, 1.0f);
            if (cover > 0 && tile(p) < 0) c.blend(x, y, hex(0xFFF4C2, 0.05f + 0.4f * bestT), cover);
        }

    // The ball: white with a dark centre patch and five half-seen patches round it.
    c.paint([&](P2 p) { return sdf::circle(p, ball + at(0.012f, 0.016f), r); }, hex(0x000000, 0.35f));
    c.paint([&](P2 p) { return sdf::circle(p, ball, r); }, hex(0xFFFFFF));
    auto pentagon = [&](P2 centre, float radius, float turn) {
        std::vector<P2> v;
        for (int k = 0; k < 5; ++k) {
            float a = turn + float(k) * 2.0f * 3.14159265f / 5.0f;
            v.push_back(centre + P2{std::cos(a), std::sin(a)} * radius);
        }
        return v;
    };
    const std::vector<P2> centre = pentagon(ball, 0.38f * r, -1.5708f);
    auto inside = [&](P2 p) { return sdf::circle(p, ball, r * 0.98f); };
    c.paint([&](P2 p) { return std::max(sdf::polygon(p, centre), inside(p)); }, hex(0x1B1F2A));
    for (int k = 0; k < 5; ++k) {
        float a = -1.5708f + 3.14159265f / 5.0f + float(k) * 2.0f * 3.14159265f / 5.0f;
        P2 outer = ball + P2{std::cos(a), std::sin(a)} * (1.02f * r);
        std::vector<P2> patch = pentagon(outer, 0.36f * r, a + 3.14159265f);
        c.paint([&](P2 p) { return std::max(sdf::polygon(p, patch), inside(p)); }, hex(0x1B1F2A));
    }
    // Light from the top left.
    c.paint([&](P2 p) { return std::max(sdf::circle(p, ball - at(0.03f, 0.035f), r * 0.35f), inside(p)); },
            hex(0xFFFFFF, 0.25f));
    return c;
}

bool writeIcons(Output& out) {
    bool ok = true;
    for (int size : {48, 64, 128, 256})
        ok = out.png("icon/topbin-" + std::to_string(size), iconImage(size)) && ok;
    return ok;
}

} // namespace assetgen
