// The four match balls. Each pixel is a direction on the sphere; the patterns are drawn in 3D
// (cells round fixed points, bands along great circles), so nothing pinches at the poles.

#include "ShopTextures.h"

#include "Output.h"
#include "Random.h"
#include "Synth.h"

#include <array>
#include <cmath>
#include <string>

namespace assetgen {
namespace {

constexpr float kPi = 3.14159265f;
constexpr int kW = 512, kH = 256;

struct V3 {
    float x = 0, y = 0, z = 0;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator*(V3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
float dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
V3 unit(V3 a) { return a * (1.0f / std::sqrt(dot(a, a))); }

/// The direction a texel shows: u round the equator from +x towards +z, v from the bottom pole.
V3 direction(float u, float v) {
    float theta = kPi * (1 - v), phi = 2 * kPi * u;
    return {std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
}

/// The 12 vertices of an icosahedron (pentagon centres) and its 20 face centres (hexagons).
struct Football {
    std::array<V3, 12> five;
    std::array<V3, 20> six;
    Football() {
        const float g = (1 + std::sqrt(5.0f)) / 2;
        const V3 raw[12] = {{-1, g, 0},  {1, g, 0},  {-1, -g, 0}, {1, -g, 0}, {0, -1, g},  {0, 1, g},
                            {0, -1, -g}, {0, 1, -g}, {g, 0, -1},  {g, 0, 1},  {-g, 0, -1}, {-g, 0, 1}};
        for (int i = 0; i < 12; ++i)
            five[size_t(i)] = unit(raw[i]);
        // A face is three vertices pairwise at the edge length.
        const float edge = dot(five[0], five[11]);
        int n = 0;
        for (int a = 0; a < 12; ++a)
            for (int b = a + 1; b < 12; ++b)
                for (int c = b + 1; c < 12; ++c) {
                    auto near = [&](int i, int j) {
                        return std::fabs(dot(five[size_t(i)], five[size_t(j)]) - edge) < 1e-3f;
                    };
                    if (near(a, b) && near(b, c) && near(a, c) && n < 20)
                        six[size_t(n++)] = unit(five[size_t(a)] + five[size_t(b)] + five[size_t(c)]);
                }
    }
    /// The nearest cell (index < 12: a pentagon) and the angular gap to the next nearest, the
    /// seam's distance in radians (half the gap is the distance to the boundary).
    void cell(V3 d, int& nearest, float& seam) const {
        float best = -2, second = -2;
        nearest = 0;
        auto consider = [&](V3 c, int i, float weight) {
            float s = dot(d, c) * weight;
            if (s > best) {
                second = best, best = s, nearest = i;
            } else if (s > second) {
                second = s;
            }
        };
        // Pentagons a touch smaller than plain cells, as on a stitched ball.
        for (int i = 0; i < 12; ++i)
            consider(five[size_t(i)], i, 0.985f);
        for (int i = 0; i < 20; ++i)
            consider(six[size_t(i)], 12 + i, 1.0f);
        seam = std::acos(std::clamp(second, -1.0f, 1.0f)) - std::acos(std::clamp(best, -1.0f, 1.0f));
    }
};

const Football& football() {
    static const Football f;
    return f;
}

Rgba leatherSheen(Rgba c, V3 d, float grain) {
    // A soft highlight towards the top keeps the ball round on the stand; grain breaks flatness.
    float k = 0.92f + 0.08f * d.y + 0.05f * (grain - 0.5f);
    return scaled(c, k);
}

Rgba classic(V3 d, float u, float v) {
    int cell;
    float seam;
    football().cell(d, cell, seam);
    Rgba c = cell < 12 ? hex(0x15171C) : hex(0xF7F7F4);
    // Seams: a dark groove with a light lip.
    float s = smoothstep(0.010f, 0.030f, seam);
    c = lerp(hex(0x8A8E96), c, s);
    if (cell >= 12) c = lerp(c, hex(0xDADCE0), (1 - smoothstep(0.03f, 0.09f, seam)) * 0.35f);
    return leatherSheen(c, d, fbm(u * 64, v * 32, 64, 32, 2, 5));
}

Rgba striker(V3 d, float u, float v) {
    // White with a red blade swept round each of four tetrahedral points, black edges, gold tips.
    Rgba c = hex(0xF8F8F6);
    const V3 points[4] = {unit({1, 1, 1}), unit({-1, -1, 1}), unit({-1, 1, -1}), unit({1, -1, -1})};
    for (int i = 0; i < 4; ++i) {
        V3 p = points[i];
        // Local frame round the point: the blade curls from the point along a spiral.
        V3 a = unit(cross(p, std::fabs(p.y) < 0.9f ? V3{0, 1, 0} : V3{1, 0, 0}));
        V3 b = cross(p, a);
        float along = dot(d, p);
        if (along < 0.2f) continue;
        float ang = std::atan2(dot(d, b), dot(d, a));
        float r = std::acos(std::clamp(along, -1.0f, 1.0f)); // 0 at the point
        // Three curved blades: a band whose angle turns with the distance from the point.
        for (int k = 0; k < 3; ++k) {
            float centre = float(k) * 2 * kPi / 3 + r * 2.2f + float(i);
            float da = std::remainder(ang - centre, 2 * kPi);
            float width = 0.75f * (1 - r / 1.3f);
            if (width <= 0) continue;
            float edge = std::fabs(da) * std::sin(std::max(r, 0.05f));
            float w = width * std::sin(std::max(r, 0.05f));
            if (edge < w) {
                c = edge > w - 0.025f ? hex(0x111216) : (r < 0.35f ? hex(0xF2B233) : hex(0xD81E2C));
            }
        }
        if (r < 0.12f) c = hex(0x111216);
        if (r < 0.08f) c = hex(0xF2B233);
    }
    return leatherSheen(c, d, fbm(u * 64, v * 32, 64, 32, 2, 9));
}

Rgba aurora(V3 d, float u, float v) {
    // Night blue with ribbons of green, teal and violet light along tilted great circles.
    Rgba c = lerp(hex(0x0B1030), hex(0x1A1F5C), 0.5f + 0.5f * d.y);
    const V3 axes[3] = {unit({0.3f, 1, 0.2f}), unit({1, 0.2f, -0.4f}), unit({-0.5f, 0.4f, 1})};
    const Rgba tones[3] = {hex(0x3CF2A0), hex(0x33C4F0), hex(0xB45CFF)};
    for (int i = 0; i < 3; ++i) {
        float h = dot(d, axes[i]);
        // The ribbon waves along its circle.
        V3 a = unit(cross(axes[i], {0.1f, 0.2f, 1}));
        V3 b = cross(axes[i], a);
        float ang = std::atan2(dot(d, b), dot(d, a));
        float wave = 0.16f * std::sin(ang * 3 + float(i) * 1.7f) + 0.07f * std::sin(ang * 7 + float(i));
        float dist = std::fabs(h - wave);
        float glow = std::exp(-dist * dist / 0.012f);
        float core = std::exp(-dist * dist / 0.0015f);
        c = lerp(c, tones[i], std::min(1.0f, glow * 0.8f));
        c = lerp(c, hex(0xF4FFF8), core * 0.55f);
    }
    // A few stars.
    float n = fbm(u * 96, v * 48, 96, 48, 1, 31);
    if (n > 0.9f) c = lerp(c, hex(0xFFFFFF), smoothstep(0.9f, 0.97f, n) * 0.8f * std::max(0.0f, 1 - c.g));
    return leatherSheen(c, d, fbm(u * 64, v * 32, 64, 32, 2, 17));
}

Rgba retro(V3 d, float u, float v) {
    // Tan leather: three strips on each face of a cube, turned a quarter between neighbours,
    // stitched seams and a lace on top.
    float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    int face;
    float s, t;
    if (ax >= ay && ax >= az)
        face = d.x > 0 ? 0 : 1, s = d.y / ax, t = d.z / ax;
    else if (ay >= az)
        face = d.y > 0 ? 2 : 3, s = d.z / ay, t = d.x / ay;
    else
        face = d.z > 0 ? 4 : 5, s = d.x / az, t = d.y / az;
    // Equal-angle strips across the face.
    float across = std::atan(s) / (kPi / 4); // -1..1
    float alongT = std::atan(t) / (kPi / 4);
    int strip = std::clamp(int((across + 1) * 1.5f), 0, 2);
    float inStrip = (across + 1) * 1.5f - float(strip);
    float toStrip = std::min(inStrip, 1 - inStrip) / 1.5f * (kPi / 4); // radians to a strip seam
    float toFace = (1 - std::max(std::fabs(across), std::fabs(alongT))) * (kPi / 4); // to the face edge
    float seam = std::min(toStrip, toFace);
    Rng rng(uint64_t(face * 3 + strip + 11));
    Rgba c = scaled(hex(0xB8742F), rng.range(0.82f, 1.08f));
    // Worn leather: darker where the ball was kicked most, mottled.
    float mottle = fbm(u * 24, v * 12, 24, 12, 4, 41);
    c = scaled(c, 0.85f + 0.3f * mottle);
    float groove = 1 - smoothstep(0.006f, 0.02f, seam);
    c = lerp(c, hex(0x4A2A12), groove * 0.85f);
    // Stitches beside each seam.
    float stitchBand = std::fabs(seam - 0.035f);
    float stitchPhase = std::fabs(std::sin((inStrip + alongT) * 40));
    if (stitchBand < 0.008f && stitchPhase > 0.4f) c = lerp(c, hex(0xE9D8B4), 0.7f);
    // The lace: a slot with criss-cross ties on the top face's middle strip.
    if (face == 2 && strip == 1) {
        float x = (inStrip - 0.5f), y = alongT;
        if (std::fabs(x) < 0.33f && std::fabs(y) < 0.28f) {
            c = lerp(c, hex(0x3A200C), 0.6f);
            float cross1 = std::fabs(std::fmod(y * 18 + 100 + x * 10, 2.0f) - 1);
            if (cross1 < 0.3f && std::fabs(x) < 0.28f) c = hex(0xE2CFA4);
        }
    }
    return scaled(c, 0.92f + 0.08f * d.y);
}

} // namespace

Canvas ballTexture(int index) {
    Canvas c(kW, kH, hex(0xFFFFFF));
    // 2 x 2 samples a texel: seams and edges come out smooth.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            Rgba sum{0, 0, 0, 0};
            for (int sy = 0; sy < 2; ++sy)
                for (int sx = 0; sx < 2; ++sx) {
                    float u = (float(x) + 0.25f + 0.5f * float(sx)) / kW;
                    float v = (float(y) + 0.25f + 0.5f * float(sy)) / kH;
                    V3 d = direction(u, v);
                    Rgba s = index == 1   ? striker(d, u, v)
                             : index == 2 ? aurora(d, u, v)
                             : index == 3 ? retro(d, u, v)
                                          : classic(d, u, v);
                    sum = {sum.r + s.r, sum.g + s.g, sum.b + s.b, 1};
                }
            c.at(x, y) = {sum.r / 4, sum.g / 4, sum.b / 4, 1};
        }
    return c;
}

bool writeBallTextures(Output& out) {
    bool ok = true;
    for (int i = 0; i < kBallCount; ++i)
        ok = out.png("Balls/ball" + std::to_string(i), ballTexture(i)) && ok;
    return ok;
}

} // namespace assetgen
