// The fortune wheel: twelve sectors in alternating colours, each with its prize written along its
// radius (reading outwards), a studded gold rim and a hub; and the gold pointer that stands over
// the wheel's top. The prizes come from the game's own table, so the art cannot drift from what a
// spin pays.

#include "Textures.h"

#include "game/flow/WheelPrizes.h"

#include <cmath>

namespace assetgen {
namespace {

constexpr float kDeg = 3.14159265f / 180;

// Direction on the canvas (y down) of an angle counter-clockwise from the top, as seen on screen.
P2 towards(float degrees) { return {-std::sin(degrees * kDeg), -std::cos(degrees * kDeg)}; }

// Distance to the wedge between two angles (counter-clockwise from the top), inside radius r.
float wedge(P2 p, P2 c, float r, float fromDeg, float toDeg) {
    P2 d = p - c;
    float a = std::atan2(-d.x, -d.y) / kDeg; // same convention as towards()
    float mid = (fromDeg + toDeg) / 2, half = (toDeg - fromDeg) / 2;
    float off = std::fmod(a - mid + 540.0f, 360.0f) - 180.0f;
    float radial = length(d) - r;
    // Angular distance turned into pixels at this radius: enough for a clean edge.
    float angular = (std::fabs(off) - half) * kDeg * length(d);
    return std::max(radial, angular);
}

} // namespace

Canvas wheelTexture() {
    constexpr int kSize = 512;
    const P2 c{kSize / 2.0f, kSize / 2.0f};
    const float rim = 250, face = 226, hub = 46;
    Canvas img(kSize, kSize, Rgba{0, 0, 0, 0});
    img.paint([&](P2 p) { return sdf::circle(p, c, rim); }, hex(0xC98A12));
    img.paint([&](P2 p) { return sdf::ring(p, c, rim - 4, 3); }, hex(0xFFE07A));
    const Rgba colours[] = {hex(0xE8412F), hex(0x1E5BD8), hex(0xF2A516), hex(0x21A65B)};
    for (int k = 0; k < topbin::wheel::kSectors; ++k) {
        const float at = float(k * topbin::wheel::kSectorDegrees),
                    half = topbin::wheel::kSectorDegrees / 2.0f;
        // The top prize gets its own colour so the jackpot reads at a glance.
        const Rgba fill = topbin::wheel::prizeOnSector(k) == 1000 ? hex(0x8E2BC9) : colours[k % 4];
        img.paint([&](P2 p) { return wedge(p, c, face, at - half, at + half); }, fill);
    }
    // Thin gold spokes between the sectors and studs on the rim at each spoke.
    for (int k = 0; k < topbin::wheel::kSectors; ++k) {
        const float edge = float(k * topbin::wheel::kSectorDegrees) + topbin::wheel::kSectorDegrees / 2.0f;
        P2 a = c + towards(edge) * hub, b = c + towards(edge) * face;
        img.paint([&](P2 p) { return sdf::segment(p, a, b, 2.2f); }, hex(0xFFE07A));
        P2 stud = c + towards(edge) * ((rim + face) / 2);
        img.paint([&](P2 p) { return sdf::circle(p, stud, 6.5f); }, hex(0xFFF4C8));
    }
    // A soft shade towards the rim gives the face some depth.
    img.shade([&](int x, int y) {
        float r = length(P2{float(x) + 0.5f, float(y) + 0.5f} - c) / face;
        return r < 1 ? 1.08f - 0.22f * r * r : 1.0f;
    });
    for (int k = 0; k < topbin::wheel::kSectors; ++k) {
        const float at = float(k * topbin::wheel::kSectorDegrees);
        const int prize = topbin::wheel::prizeOnSector(k);
        const float height = 34;
        std::vector<std::vector<P2>> strokes = numberStrokes(prize, height, prize >= 1000 ? 0.42f : 0.5f);
        // Upright text turned so its top faces outwards, then moved out along the sector's middle.
        const float cs = std::cos(at * kDeg), sn = std::sin(at * kDeg);
        const P2 centre = c + towards(at) * 160;
        for (auto& s : strokes)
            for (P2& q : s)
                q = centre + P2{q.x * cs + q.y * sn, -q.x * sn + q.y * cs};
        const float radius = numberStrokeRadius(height);
        auto dist = [&](P2 p) {
            float d = 1e9f;
            for (const auto& s : strokes)
                d = std::min(d, sdf::polyline(p, s, radius));
            return d;
        };
        const P2 lo = centre - P2{60, 60}, hi = centre + P2{60, 60};
        img.paint(
            lo.x, lo.y, hi.x, hi.y, [&](P2 p) { return dist(p) - 2.5f; }, hex(0x1A1D24, 0.85f));
        img.paint(lo.x, lo.y, hi.x, hi.y, dist, hex(0xFFFFFF));
    }
    img.paint([&](P2 p) { return sdf::circle(p, c, hub); }, hex(0xC98A12));
    img.paint([&](P2 p) { return sdf::circle(p, c, hub - 8); }, hex(0xFFD24A));
    img.paint([&](P2 p) { return sdf::circle(p, c + P2{-10, -10}, 10); }, hex(0xFFF4C8, 0.7f));
    return img;
}

Canvas wheelPointerTexture() {
    constexpr int kW = 96, kH = 120;
    Canvas img(kW, kH, Rgba{0, 0, 0, 0});
    // A rounded head on top and a point at the bottom, towards the wheel.
    const std::vector<P2> body{{12, 30}, {84, 30}, {48, 114}};
    auto shape = [&](P2 p) { return std::min(sdf::polygon(p, body), sdf::circle(p, {48, 36}, 34)); };
    img.paint([&](P2 p) { return shape(p) - 3; }, hex(0x1A1D24, 0.9f));
    img.paint(shape, hex(0xFFC425));
    img.paint([&](P2 p) { return sdf::circle(p, {48, 36}, 14); }, hex(0xE8412F));
    img.paint([&](P2 p) { return sdf::circle(p, {43, 31}, 5); }, hex(0xFFFFFF, 0.8f));
    return img;
}

} // namespace assetgen
