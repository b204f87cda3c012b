// The stadium's textures: grass, line markings, net, corner flags, goal and aim markers, the
// crowd in the stands and the sky.

#include "Textures.h"

#include "Output.h"
#include "Random.h"
#include "Synth.h"

#include <cstdio>
#include <iterator>

namespace assetgen {
namespace {

constexpr float kPi2 = 6.2831853f;

// Mowed stripes run across the texture (along x); four bands so that the texture tiles.
constexpr int kGrassSize = 512;
constexpr int kGrassBands = 4;

// The markings texture covers one half of a 105 x 68 m pitch at 16 pixels a metre:
//   column i <-> x = -34 + (i + 0.5) / 16 m  (x = 0 on the goal's centre line),
//   row j    <-> z = -(j + 0.5) / 16 m       (row 0 at the goal line, the last row at the
//                                             halfway line, z = -52.5 m).
// So u = (x + 34) / 68 and v = -z / 52.5 over a 68 x 52.5 m plane. Lines are 15 cm wide (a
// touch over the 12 cm of the laws, so that they survive a phone's screen), their outer edge
// on the measured line as the laws draw them.
constexpr float kPxPerM = 16;
constexpr float kPitchWidth = 68, kHalfLength = 52.5f;
constexpr float kLine = 0.15f;

} // namespace

Canvas grassTexture() {
    Canvas c(kGrassSize, kGrassSize, hex(0x000000));
    const Rgba light = hex(0x63C24A), dark = hex(0x4FA83A);
    const float band = float(kGrassSize) / kGrassBands;
    for (int y = 0; y < kGrassSize; ++y)
        for (int x = 0; x < kGrassSize; ++x) {
            float fy = float(y) + 0.5f;
            // Distance into the band, with soft 3 px borders where the mower turned.
            float inBand = std::fmod(fy, band);
            bool odd = (int(fy / band) % 2) == 1;
            float edge = std::min(inBand, band - inBand);
            float t = odd ? 1.0f : 0.0f;
            if (edge < 3) t = 0.5f + (t - 0.5f) * (edge / 3);
            Rgba g = lerp(light, dark, t);
            // Patchy growth, then fine blades running with the mowing direction.
            float patch = fbm(float(x) / 64, float(y) / 64, 8, 8, 4, 11);
            float blades = fbm(float(x) / 2.0f, float(y) / 8.0f, 256, 64, 2, 23);
            float k = 0.9f + 0.2f * patch + 0.12f * (blades - 0.5f);
            c.at(x, y) = {g.r * k, g.g * k, g.b * k * 0.96f, 1};
        }
    return c;
}

Canvas markingsTexture() {
    const int w = int(kPitchWidth * kPxPerM), h = int(kHalfLength * kPxPerM);
    Canvas c(w, h, Rgba{1, 1, 1, 0});
    const float hw = kLine / 2;
    const float cx = kPitchWidth / 2;
    struct Seg {
        P2 a, b;
    };
    // Line centres in metres (x across from the left touchline, z from the goal line).
    std::vector<Seg> segs = {
        {{0, hw}, {kPitchWidth, hw}}, // goal line
        {{hw, 0}, {hw, kHalfLength}}, // touchlines
        {{kPitchWidth - hw, 0}, {kPitchWidth - hw, kHalfLength}},
        {{0, kHalfLength}, {kPitchWidth, kHalfLength}}, // halfway line (half of it)
    };
    auto box = [&](float halfWidth, float depth) {
        float l = cx - halfWidth + hw, r = cx + halfWidth - hw, d = depth - hw;
        segs.push_back({{l, 0}, {l, d}});
        segs.push_back({{r, 0}, {r, d}});
        segs.push_back({{l, d}, {r, d}});
    };
    box(20.16f, 16.5f); // penalty area: 16.5 m out from each post, 16.5 m deep
    box(9.16f, 5.5f);   // goal area: 5.5 m out from each post, 5.5 m deep
    const P2 spot{cx, 11}, centre{cx, kHalfLength};
    auto metres = [](P2 p) { return P2{p.x / kPxPerM, p.y / kPxPerM}; };
    auto dist = [&](P2 px) {
        P2 p = metres(px);
        float d = 1e9f;
        for (const Seg& s : segs)
            d = std::min(d, sdf::segment(p, s.a, s.b, hw));
        d = std::min(d, sdf::ring(p, centre, 9.15f - hw, hw));                // centre circle
        d = std::min(d, sdf::circle(p, centre, 0.15f));                       // centre spot
        d = std::min(d, sdf::circle(p, spot, 0.15f));                         // penalty spot
        if (p.y > 16.5f) d = std::min(d, sdf::ring(p, spot, 9.15f - hw, hw)); // the arc outside the area
        // Corner arcs, 1 m.
        if (p.x < 2 && p.y < 2) d = std::min(d, sdf::ring(p, {0, 0}, 1 - hw, hw));
        if (p.x > kPitchWidth - 2 && p.y < 2) d = std::min(d, sdf::ring(p, {kPitchWidth, 0}, 1 - hw, hw));
        return d * kPxPerM;
    };
    c.paint(dist, hex(0xF4F6F0, 0.95f));
    return c;
}

Canvas netTexture() {
    constexpr int kSize = 128, kCell = 16;
    Canvas c(kSize, kSize, Rgba{1, 1, 1, 0});
    auto strands = [&](P2 p) {
        float fx = std::fmod(p.x, float(kCell)), fy = std::fmod(p.y, float(kCell));
        float dx = std::min(fx, kCell - fx), dy = std::min(fy, kCell - fy);
        return std::min(dx, dy);
    };
    auto knots = [&](P2 p) {
        float fx = std::fmod(p.x, float(kCell)), fy = std::fmod(p.y, float(kCell));
        float dx = std::min(fx, kCell - fx), dy = std::min(fy, kCell - fy);
        return std::sqrt(dx * dx + dy * dy);
    };
    // A faint dark edge keeps the white cord visible against a bright sky.
    c.paint([&](P2 p) { return std::min(strands(p) - 1.9f, knots(p) - 2.8f); }, hex(0x30343C, 0.35f));
    c.paint([&](P2 p) { return std::min(strands(p) - 1.1f, knots(p) - 2.0f); }, hex(0xFAFAFA, 0.95f));
    return c;
}

Canvas flagTexture(int index) {
    constexpr int kW = 64, kH = 32;
    Canvas c(kW, kH, hex(0xFFFFFF));
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            float u = (float(x) + 0.5f) / kW, v = (float(y) + 0.5f) / kH;
            Rgba col;
            switch (index) {
            case 0:
                col = (u * 0.5f + v > 0.75f) ? hex(0xFFD400) : hex(0xE4202A);
                break; // diagonal halves
            case 1:
                col = ((int(u * 4) + int(v * 2)) % 2) ? hex(0xFFFFFF) : hex(0x1C5BD9);
                break; // checks
            case 2:
                col = std::fabs(v - 0.5f) < 0.16f ? hex(0xFFFFFF) : hex(0xFF7A00);
                break; // band
            default:
                col = (v > u * 0.5f + 0.5f || v < 0.5f - u * 0.5f) ? hex(0x12A150) : hex(0xFFE14D);
                break;
            }
            // Cloth in the wind: folds grow towards the free end; the hoist seam is darker.
            float wave = 0.88f + 0.12f * std::sin(kPi2 * (u * 1.7f - v * 0.25f)) * (0.3f + 0.7f * u);
            if (x < 3) wave *= 0.75f;
            c.at(x, y) = scaled(col, wave);
        }
    return c;
}

Canvas markerTexture(bool critical) {
    constexpr int kSize = 128;
    const P2 o{64, 64};
    Canvas c(kSize, kSize, Rgba{1, 1, 1, 0});
    const Rgba white = hex(0xFFFFFF), gold = hex(0xFFC83D), deepGold = hex(0xE89B0C);
    const Rgba ringColour = critical ? gold : white;
    const float ringR = critical ? 36.0f : 34.0f, ringW = critical ? 4.5f : 3.5f;
    // Soft glow under everything.
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float d = std::fabs(length(P2{float(x) + 0.5f, float(y) + 0.5f} - o) - ringR);
            float g = (critical ? 0.5f : 0.35f) * std::exp(-(d * d) / (critical ? 90.0f : 60.0f));
            c.blend(x, y, critical ? gold : white, g);
        }
    // Rays of the burst, alternating long and short.
    const int rays = critical ? 12 : 8;
    for (int i = 0; i < rays; ++i) {
        float a = kPi2 * float(i) / float(rays) - kPi2 / 4;
        bool longRay = i % 2 == 0;
        float r0 = ringR + ringW + 2,
              r1 = ringR + (longRay ? (critical ? 26.0f : 22.0f) : (critical ? 16.0f : 14.0f));
        float half = longRay ? 0.13f : 0.1f;
        P2 tip = o + P2{std::cos(a), std::sin(a)} * r1;
        P2 b0 = o + P2{std::cos(a - half), std::sin(a - half)} * r0;
        P2 b1 = o + P2{std::cos(a + half), std::sin(a + half)} * r0;
        std::vector<P2> tri{b0, tip, b1};
        Rgba fill = (critical && longRay) ? gold : white;
        c.paint([&](P2 p) { return sdf::polygon(p, tri) - 1.0f; }, critical ? deepGold : gold);
        c.paint([&](P2 p) { return sdf::polygon(p, tri); }, fill);
    }
    c.paint([&](P2 p) { return sdf::ring(p, o, ringR, ringW + 1.2f); }, critical ? deepGold : gold);
    c.paint([&](P2 p) { return sdf::ring(p, o, ringR, ringW); }, ringColour);
    c.paint([&](P2 p) { return sdf::ring(p, o, ringR - ringW - 4, 1.2f); }, critical ? white : gold);
    if (critical) {
        // A five-pointed star in the middle.
        std::vector<P2> star;
        for (int i = 0; i < 10; ++i) {
            float a = -kPi2 / 4 + kPi2 * float(i) / 10;
            float r = (i % 2 == 0) ? 20.0f : 8.5f;
            star.push_back(o + P2{std::cos(a), std::sin(a)} * r);
        }
        c.paint([&](P2 p) { return sdf::polygon(p, star) - 1.5f; }, deepGold);
        c.paint([&](P2 p) { return sdf::polygon(p, star); }, gold);
        c.paint([&](P2 p) { return sdf::polygon(p, star) + 4.0f; }, hex(0xFFF2C2));
    } else {
        c.paint([&](P2 p) { return sdf::circle(p, o, 5); }, white);
    }
    return c;
}

Canvas aimTexture() {
    constexpr int kSize = 64;
    const P2 o{32, 32};
    Canvas c(kSize, kSize, Rgba{1, 1, 1, 0});
    auto reticle = [&](P2 p, float grow) {
        float d = sdf::ring(p, o, 20, 1.6f + grow);
        const P2 dirs[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        for (P2 dir : dirs)
            d = std::min(d, sdf::segment(p, o + dir * 11, o + dir * 28, 1.6f + grow));
        return std::min(d, sdf::circle(p, o, 2.4f + grow));
    };
    c.paint([&](P2 p) { return reticle(p, 1.6f); }, hex(0x14161C, 0.6f));
    c.paint([&](P2 p) { return reticle(p, 0); }, hex(0xFFFFFF));
    return c;
}

Canvas crowdTexture() {
    constexpr int kW = 256, kH = 128, kRows = 8, kPerRow = 24;
    constexpr float kRowH = float(kH) / kRows, kSpacing = float(kW) / kPerRow;
    Canvas c(kW, kH, hex(0x262A35));
    // Tiers of seats: a lighter step edge per row.
    for (int y = 0; y < kH; ++y) {
        float in = std::fmod(float(y), kRowH);
        float k = in > kRowH - 3 ? 1.35f : 1.0f - 0.02f * in;
        for (int x = 0; x < kW; ++x)
            c.at(x, y) = scaled(hex(0x2B3140), k);
    }
    const Rgba shirts[] = {hex(0xE4202A), hex(0xFFFFFF), hex(0x1C5BD9), hex(0xFFD400),
                           hex(0x12A150), hex(0xFF7A00), hex(0x7A3CC8), hex(0x00B7D4),
                           hex(0xE4202A), hex(0x1C5BD9), hex(0x3A3A44), hex(0xF2F2F2)};
    const Rgba skins[] = {hex(0xF2C9A0), hex(0xD9A577), hex(0xA8714A), hex(0x7A4B2E), hex(0xE8B98E)};
    Rng rng(7);
    for (int row = 0; row < kRows; ++row) {
        float baseY = float(row + 1) * kRowH - 2.5f;
        for (int i = 0; i < kPerRow; ++i) {
            float x = (float(i) + (row % 2 ? 0.5f : 0.0f)) * kSpacing + rng.range(-1.5f, 1.5f);
            float lean = rng.range(-0.8f, 0.8f);
            Rgba shirt = scaled(shirts[rng.below(int(std::size(shirts)))], rng.range(0.8f, 1.05f));
            Rgba skin = skins[rng.below(int(std::size(skins)))];
            float width = rng.range(3.4f, 4.4f), torsoTop = baseY - rng.range(6.5f, 8.0f);
            P2 head{x + lean, torsoTop - 2.6f};
            bool armsUp = rng.chance(0.22f), scarf = !armsUp && rng.chance(0.12f);
            float bx0 = x - 9, by0 = torsoTop - 12, bx1 = x + 9, by1 = baseY + 1;
            if (armsUp) {
                float spread = rng.range(1.5f, 3.0f);
                auto arms = [&](P2 p) {
                    return std::min(sdf::segment(p, {x - width + 0.8f, torsoTop + 1},
                                                 {x - width - spread, torsoTop - 7}, 1.1f),
                                    sdf::segment(p, {x + width - 0.8f, torsoTop + 1},
                                                 {x + width + spread, torsoTop - 7}, 1.1f));
                };
                c.paint(bx0, by0, bx1, by1, arms, shirt, true);
                c.paint(
                    bx0, by0, bx1, by1,
                    [&](P2 p) {
                        return std::min(sdf::circle(p, {x - width - spread, torsoTop - 7.5f}, 1.2f),
                                        sdf::circle(p, {x + width + spread, torsoTop - 7.5f}, 1.2f));
                    },
                    skin, true);
            }
            c.paint(
                bx0, by0, bx1, by1,
                [&](P2 p) {
                    return sdf::box(p, {x, (torsoTop + baseY) / 2}, {width, (baseY - torsoTop) / 2}, 1.8f);
                },
                shirt, true);
            c.paint(
                bx0, by0, bx1, by1, [&](P2 p) { return sdf::circle(p, head, 2.5f); }, skin, true);
            if (scarf) {
                Rgba s1 = shirts[rng.below(6)], s2 = hex(0xFFFFFF);
                float sy = torsoTop - 8;
                for (int k = 0; k < 4; ++k)
                    c.paint(
                        bx0, by0, bx1, by1,
                        [&](P2 p) {
                            return sdf::box(p, {x - 4.5f + 3.0f * float(k), sy}, {1.5f, 1.1f});
                        },
                        k % 2 ? s2 : s1, true);
            }
        }
    }
    return c;
}

Canvas skyTexture() {
    constexpr int kSize = 256;
    Canvas c(kSize, kSize, hex(0x000000));
    const Rgba top = hex(0x2F6FD6), horizon = hex(0xBFE3FA);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float v = (float(y) + 0.5f) / kSize;
            Rgba sky = lerp(top, horizon, std::pow(v, 1.6f));
            // Clouds: stretched noise, thresholded softly, thicker in a band above the horizon,
            // lit from above (brighter where the noise falls off upwards).
            auto density = [&](float fx, float fy) {
                float n = fbm(fx / 64, fy / 24, 4, 11, 4, 99);
                float bandK =
                    smoothstep(0.15f, 0.45f, fy / kSize) * (1 - smoothstep(0.75f, 0.95f, fy / kSize));
                return smoothstep(0.5f, 0.72f, n * (0.75f + 0.35f * bandK));
            };
            float d = density(float(x), float(y));
            float lit = std::clamp(1.0f - (density(float(x), float(y) - 4) - d) * 1.5f, 0.7f, 1.0f);
            Rgba cloud = lerp(hex(0xC9D3E3), hex(0xFFFFFF), lit);
            c.at(x, y) = lerp(sky, cloud, d * 0.95f);
        }
    return c;
}

bool writeTextures(Output& out) {
    bool ok = true;
    for (const std::string& country : kitCountries())
        ok = out.png("Uniform/UniformFootball_" + country, kitTexture(country)) && ok;
    for (int n = 2; n <= 21; ++n)
        ok = out.png("Numbers/number" + std::to_string(n), numberTexture(n)) && ok;
    ok = out.png("Pitch/grass", grassTexture()) && ok;
    ok = out.png("Pitch/markings", markingsTexture()) && ok;
    ok = out.png("Net/net", netTexture()) && ok;
    for (int i = 0; i < 4; ++i)
        ok = out.png("Flags/flag" + std::to_string(i), flagTexture(i)) && ok;
    ok = out.png("Marker/center_normal", markerTexture(false)) && ok;
    ok = out.png("Marker/center_critical", markerTexture(true)) && ok;
    ok = out.png("Marker/aim", aimTexture()) && ok;
    ok = out.png("Crowd/crowd", crowdTexture()) && ok;
    ok = out.png("Sky/sky", skyTexture()) && ok;
    ok = out.png("Wheel/wheel", wheelTexture()) && ok;
    ok = out.png("Wheel/pointer", wheelPointerTexture()) && ok;
    return ok;
}

} // namespace assetgen
