// The dressing room behind the shop's stands: tiles, painted walls, the ceiling, the players'
// cubicles with their shirts, oak for the benches, the tactics board, the podium's top, the
// lights, the doorway, the club crest and the clock. The room's shell is drawn unlit, so its
// light is painted in: warm pools under the lamps, shade in the corners and under the shelf.
// Pictures meant for a quad are painted top-down and stored bottom-up, the way a quad's
// texture coordinates run (v up).

#include "ShopTextures.h"

#include "Output.h"
#include "Random.h"
#include "Synth.h"
#include "Textures.h"

#include <cmath>
#include <string>
#include <vector>

namespace assetgen {
namespace {

constexpr float kPi = 3.14159265f;

Canvas upright(const Canvas& top) {
    Canvas c(top.width(), top.height(), Rgba{});
    for (int y = 0; y < top.height(); ++y)
        for (int x = 0; x < top.width(); ++x)
            c.at(x, top.height() - 1 - y) = top.at(x, y);
    return c;
}

/// Ceramic tiles, four by four, 128 px each; tiles the floor every 1.2 m.
Canvas floorTexture() {
    constexpr int kSize = 512, kTile = 128;
    Canvas c(kSize, kSize, hex(0));
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            int tx = x / kTile, ty = y / kTile;
            float fx = float(x % kTile) + 0.5f, fy = float(y % kTile) + 0.5f;
            // Tiles alternate two warm stones, each with its own shade.
            float shade = 0.93f + 0.12f * hash2(tx, ty, 3);
            Rgba tile = ((tx + ty) % 2) ? hex(0xC9A47E) : hex(0xB88F66);
            float speck = fbm(float(x) / 6, float(y) / 6, 86, 86, 3, 7);
            tile = scaled(tile, shade * (0.92f + 0.16f * speck));
            // A glazed bevel: light on the top-left edge, dark on the bottom-right.
            float edgeL = fx, edgeT = fy, edgeR = kTile - fx, edgeB = kTile - fy;
            float bevel = 1 + 0.12f * (1 - smoothstep(0, 5, std::min(edgeL, edgeT))) -
                          0.14f * (1 - smoothstep(0, 5, std::min(edgeR, edgeB)));
            tile = scaled(tile, bevel);
            // Grout, 3 px, where the tiles meet.
            float grout = std::min(std::min(edgeL, edgeR), std::min(edgeT, edgeB));
            Rgba g = scaled(hex(0x6E6256), 0.9f + 0.2f * speck);
            c.at(x, y) = lerp(g, tile, smoothstep(1.2f, 2.4f, grout));
        }
    return c;
}

/// One bay of wall, 1.6 m wide and the room's 3.2 m high: a skirting board, oak wainscot to
/// 1.1 m under a gold rail, warm cream plaster above with a lamp's pool of light, shade at the
/// ceiling. Tiles sideways.
Canvas wallTexture() {
    constexpr int kW = 256, kH = 512; // 160 px a metre
    constexpr float kPxM = 160;
    Canvas top(kW, kH, hex(0));
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            float h = 3.2f - (float(y) + 0.5f) / kPxM; // metres above the floor
            float fx = (float(x) + 0.5f) / kPxM;       // metres across the bay
            Rgba col;
            if (h < 0.14f) {
                col = hex(0x3A2418); // skirting
                if (h > 0.12f) col = hex(0x5A3A26);
            } else if (h < 1.1f) {
                // Oak panels 0.8 m wide with a raised frame.
                float px = std::fmod(fx, 0.8f);
                float frame = std::min(std::min(px, 0.8f - px), std::min(h - 0.14f, 1.1f - h));
                float grain = fbm(fx * 3, h * 40, 5, 128, 3, 13);
                col = scaled(hex(0x8A5A34), 0.85f + 0.3f * grain);
                if (frame < 0.06f) col = scaled(col, 1.12f);
                if (frame > 0.06f && frame < 0.075f) col = scaled(col, 0.7f);
            } else if (h < 1.16f) {
                col = hex(0xC9A13E); // the rail
                col = scaled(col, 1.1f - 0.6f * std::fabs(h - 1.13f) / 0.03f * 0.3f);
            } else {
                float n = fbm(fx * 8, h * 8, 13, 26, 4, 19);
                col = scaled(hex(0xE9D7B8), 0.96f + 0.08f * n);
                // A club stripe in the team's blue under the cornice.
                if (h > 2.75f && h < 2.9f) col = hex(0x1F3A6E);
                if (h > 2.9f && h < 2.93f) col = hex(0xC9A13E);
            }
            // The lamp's light: a pool on the wall, brightest a metre below the ceiling.
            float dx = fx - 0.8f, dy = (h - 2.3f) * 0.7f;
            float pool = std::exp(-(dx * dx + dy * dy) / 0.45f);
            float k = 0.78f + 0.32f * pool;
            // Shade towards the ceiling and the floor.
            k *= 1 - 0.28f * smoothstep(2.6f, 3.2f, h);
            k *= 1 - 0.25f * (1 - smoothstep(0.0f, 0.5f, h));
            Rgba warm = {col.r * k * 1.02f, col.g * k, col.b * k * 0.9f, 1};
            top.at(x, y) = warm;
        }
    return upright(top);
}

/// Acoustic ceiling panels on a white grid, two by two; 1.2 m.
Canvas ceilingTexture() {
    constexpr int kSize = 256, kPanel = 128;
    Canvas c(kSize, kSize, hex(0));
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float fx = float(x % kPanel) + 0.5f, fy = float(y % kPanel) + 0.5f;
            float edge = std::min(std::min(fx, kPanel - fx), std::min(fy, kPanel - fy));
            float speck = hash2(x, y, 5);
            Rgba panel = scaled(hex(0xD8D0C2), 0.9f + 0.1f * speck);
            if (speck > 0.93f) panel = scaled(panel, 0.8f);
            Rgba grid = hex(0xF2EEE6);
            Rgba col = edge < 3 ? grid : panel;
            if (edge >= 3 && edge < 6) col = scaled(panel, 0.82f); // the panel's recess
            c.at(x, y) = col;
        }
    return c;
}

/// One player's cubicle seen from the room, 0.8 m wide and 2.2 m high: a padded back in the
/// club's navy with a brass hook, a name plate under the shelf, shade where the dividers and
/// the shelf stand off the back.
Canvas cubicleTexture() {
    constexpr int kW = 256, kH = 704; // 320 px a metre
    constexpr float kPxM = 320;
    Canvas top(kW, kH, hex(0));
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            float h = 2.2f - (float(y) + 0.5f) / kPxM;
            float fx = (float(x) + 0.5f) / kPxM - 0.4f; // from the middle
            // Diamond quilting.
            float a = (fx + h) / 0.16f, b = (fx - h) / 0.16f;
            float da = std::fabs(a - std::round(a)), db = std::fabs(b - std::round(b));
            float seam = std::min(da, db);
            float puff = 0.88f + 0.16f * smoothstep(0.0f, 0.5f, seam);
            Rgba col = scaled(hex(0x23386A), puff);
            if (seam < 0.04f) col = scaled(hex(0x1A2A50), 0.9f);
            // The studs where the seams cross.
            if (da < 0.09f && db < 0.09f) col = hex(0xC9A13E);
            // Shade: from the dividers, under the shelf, and low down behind the bench.
            float side = 0.4f - std::fabs(fx);
            float k = 0.62f + 0.38f * smoothstep(0.0f, 0.14f, side);
            k *= 0.6f + 0.4f * smoothstep(0.0f, 0.35f, 2.2f - h);
            k *= 0.7f + 0.3f * smoothstep(0.2f, 0.7f, h);
            // A lamp above lights the middle of the back.
            k *= 0.9f + 0.25f * std::exp(-(fx * fx) / 0.05f) * smoothstep(0.6f, 1.8f, h);
            top.at(x, y) = {std::min(1.0f, col.r * k), std::min(1.0f, col.g * k),
                            std::min(1.0f, col.b * k * 0.95f), 1};
        }
    auto px = [&](float metresX, float metresH) {
        return P2{(metresX + 0.4f) * kPxM, (2.2f - metresH) * kPxM};
    };
    // The name plate: brass with a dark inlay line and a star.
    P2 plate = px(0, 2.02f);
    top.paint([&](P2 p) { return sdf::box(p, plate, {74, 20}, 5) - 2; }, hex(0x5A4114));
    top.paint([&](P2 p) { return sdf::box(p, plate, {74, 20}, 5); }, hex(0xD9B24A));
    top.paint([&](P2 p) { return sdf::box(p, plate, {68, 14}, 4); }, hex(0xEACB6E));
    std::vector<P2> star;
    for (int i = 0; i < 10; ++i) {
        float ang = -kPi / 2 + kPi * 2 * float(i) / 10;
        float r = i % 2 == 0 ? 11.0f : 4.6f;
        star.push_back(plate + P2{std::cos(ang) * r, std::sin(ang) * r});
    }
    top.paint([&](P2 p) { return sdf::polygon(p, star); }, hex(0x23386A));
    // The hook: a brass peg and its shadow.
    P2 hook = px(0, 1.78f);
    top.paint([&](P2 p) { return sdf::circle(p, hook + P2{5, 7}, 11); }, hex(0x0C1226, 0.5f));
    top.paint([&](P2 p) { return sdf::circle(p, hook, 9); }, hex(0x9C7A2A));
    top.paint([&](P2 p) { return sdf::circle(p, hook + P2{-2, -2}, 5); }, hex(0xF0D27A));
    return upright(top);
}

struct ShirtLook {
    uint32_t body, sleeve, trim, number;
    int no;
    int pattern; // 0 plain, 1 stripes, 2 hoops, 3 sash
};

/// Six shirts on hangers, backs to the room, in a 3 x 2 sheet on a transparent ground.
Canvas shirtsTexture() {
    constexpr int kW = 510, kH = 512, kCols = 3, kRows = 2;
    constexpr float kCw = float(kW) / kCols, kCh = float(kH) / kRows;
    const ShirtLook looks[6] = {
        {0xC8102E, 0xC8102E, 0xFFFFFF, 0xFFFFFF, 10, 0}, {0xF4F4F2, 0x1F3A6E, 0x1F3A6E, 0x1F3A6E, 7, 0},
        {0x1F3A6E, 0x1F3A6E, 0xC9A13E, 0xFFFFFF, 9, 1},  {0x1E9E5A, 0x14784A, 0x0E0E10, 0xFFFFFF, 1, 2},
        {0xC8102E, 0xF4F4F2, 0xFFFFFF, 0xFFFFFF, 4, 3},  {0xF2B233, 0x141414, 0x141414, 0xFFFFFF, 11, 1},
    };
    Canvas top(kW, kH, Rgba{1, 1, 1, 0});
    for (int i = 0; i < 6; ++i) {
        const ShirtLook& s = looks[i];
        const float ox = kCw * float(i % kCols), oy = kCh * float(i / kCols);
        const float cx = ox + kCw / 2;
        auto at = [&](float x, float y) { return P2{cx + x, oy + y}; };
        // Outline: shoulders, short sleeves, a body that narrows a touch at the waist.
        std::vector<P2> body = {at(-26, 38),  at(-52, 50), at(-78, 96), at(-60, 110), at(-48, 96),
                                at(-50, 236), at(50, 236), at(48, 96),  at(60, 110),  at(78, 96),
                                at(52, 50),   at(26, 38),  at(14, 44),  at(-14, 44)};
        auto inBody = [&](P2 p) { return sdf::polygon(p, body); };
        // The hanger: a hook and a wooden bar at the shoulders.
        top.paint([&](P2 p) { return sdf::ring(p, at(0, 16), 9, 2.2f) + (p.y > oy + 18 ? 100 : 0); },
                  hex(0xB8B8BE));
        top.paint([&](P2 p) { return sdf::segment(p, at(0, 24), at(0, 34), 2.2f); }, hex(0xB8B8BE));
        top.paint([&](P2 p) { return sdf::segment(p, at(-58, 52), at(58, 52), 5); }, hex(0x8A5A34));
        // Cloth, pattern, fabric folds.
        for (int y = int(oy); y < int(oy + kCh); ++y)
            for (int x = int(ox); x < int(ox + kCw); ++x) {
                P2 p{float(x) + 0.5f, float(y) + 0.5f};
                float d = inBody(p);
                float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
                if (cover <= 0) continue;
                float lx = p.x - cx, ly = p.y - oy;
                bool sleeve = std::fabs(lx) > 48 && ly < 112;
                Rgba col = hex(sleeve ? s.sleeve : s.body);
                if (!sleeve) {
                    if (s.pattern == 1 && int(std::floor((lx + 100) / 12)) % 2 == 0) col = hex(s.trim);
                    if (s.pattern == 2 && int(std::floor(ly / 22)) % 2 == 0) col = scaled(hex(s.body), 0.72f);
                    if (s.pattern == 3 && std::fabs((lx + 60) - (ly - 40) * 0.6f) < 16) col = hex(s.sleeve);
                }
                // Cuffs and hem in the trim colour.
                if (sleeve && ly > 96) col = hex(s.trim);
                if (ly > 228) col = hex(s.trim);
                float fold = 0.9f + 0.1f * std::sin(lx * 0.09f + ly * 0.015f) +
                             0.05f * fbm(float(x) / 8, float(y) / 8, 64, 64, 2, uint32_t(60 + i));
                // Hanging cloth is darker at its sides and its hem.
                fold *= 0.8f + 0.2f * (1 - std::pow(std::fabs(lx) / 80, 2.0f));
                top.blend(x, y, scaled(col, fold), cover);
            }
        // The collar at the back of the neck.
        top.paint([&](P2 p) { return sdf::segment(p, at(-16, 44), at(16, 44), 4); }, hex(s.trim));
        // The number, big on the back, and the name bar above it as block letters.
        const float nh = 78;
        std::vector<std::vector<P2>> strokes = numberStrokes(s.no, nh, s.no > 9 ? 0.46f : 0.58f);
        for (auto& st : strokes)
            for (P2& q : st)
                q = q + at(0, 148);
        auto numberDist = [&](P2 p) {
            float d = 1e9f;
            for (const auto& st : strokes)
                d = std::min(d, sdf::polyline(p, st, numberStrokeRadius(nh)));
            return d;
        };
        // A rim in the shirt's dark keeps the number readable over stripes.
        top.paint(
            ox, oy, ox + kCw, oy + kCh, [&](P2 p) { return numberDist(p) - 3.0f; }, hex(0x101218, 0.85f));
        top.paint(ox, oy, ox + kCw, oy + kCh, numberDist, hex(s.number));
        Rng rng(uint64_t(i + 70));
        float lx = -30;
        int letters = 4 + rng.below(3);
        float lw = 60.0f / float(letters);
        for (int k = 0; k < letters; ++k) {
            float w = lw * 0.7f;
            P2 c0 = at(lx + lw * float(k) + w / 2, 88);
            top.paint([&](P2 p) { return sdf::box(p, c0, {w / 2, 6}, 1); }, hex(s.number));
        }
    }
    return upright(top);
}

/// Oak planks along u, tiling; a plank is 64 px.
Canvas woodTexture() {
    constexpr int kSize = 256;
    Canvas c(kSize, kSize, hex(0));
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            int plank = y / 64;
            float grain = fbm(float(x) / 32, float(y) / 3, 8, 86, 4, uint32_t(23 + plank));
            float ring = 0.5f + 0.5f * std::sin(float(y) * 0.35f + grain * 9);
            Rgba col = lerp(hex(0xA8743F), hex(0xC99456), ring * 0.6f + grain * 0.3f);
            col = scaled(col, 0.92f + 0.12f * hash2(plank, 0, 9));
            float gap = float(y % 64);
            if (gap < 2) col = scaled(col, 0.5f);
            if (gap >= 2 && gap < 4) col = scaled(col, 1.1f);
            c.at(x, y) = col;
        }
    return c;
}

/// The coach's whiteboard: a framed board with half a pitch drawn on it, the players as
/// magnets and their runs as arrows. 1.6 x 1.1 m.
Canvas boardTexture() {
    constexpr int kW = 512, kH = 352;
    Canvas top(kW, kH, hex(0xB9BEC6));
    top.paint([&](P2 p) { return sdf::box(p, {256, 176}, {244, 164}, 4); }, hex(0xF6F7F4));
    // A faint smudge of old drawings.
    for (int y = 12; y < kH - 12; ++y)
        for (int x = 12; x < kW - 12; ++x) {
            float n = fbm(float(x) / 40, float(y) / 40, 13, 9, 3, 77);
            top.at(x, y) = scaled(top.at(x, y), 0.97f + 0.04f * n);
        }
    const Rgba green = hex(0x2E8B4E), line = hex(0xFFFFFF);
    const P2 pc{256, 186};
    top.paint([&](P2 p) { return sdf::box(p, pc, {210, 140}, 3); }, green);
    auto strokeBox = [&](P2 c, P2 half) {
        top.paint([&](P2 p) { return std::fabs(sdf::box(p, c, half)) - 1.6f; }, line);
    };
    strokeBox(pc, {200, 130});
    strokeBox({256, 56 + 6 + 40}, {90, 46}); // the penalty area at the top goal
    strokeBox({256, 56 + 6 + 14}, {40, 20}); // the goal area
    top.paint([&](P2 p) { return sdf::ring(p, {256, 316}, 48, 1.6f) + (p.y > 316 ? 100 : 0); }, line);
    top.paint([&](P2 p) { return sdf::box(p, {256, 53}, {26, 4}); }, hex(0xDDDDDD)); // goal
    // Players: red magnets attack, blue defend.
    const P2 reds[] = {{150, 230}, {256, 250}, {362, 230}, {200, 170}, {320, 160}};
    const P2 blues[] = {{256, 80}, {190, 120}, {256, 125}, {322, 120}, {256, 190}};
    for (P2 r : reds) {
        top.paint([&](P2 p) { return sdf::circle(p, r + P2{2, 3}, 11); }, hex(0x000000, 0.25f));
        top.paint([&](P2 p) { return sdf::circle(p, r, 11); }, hex(0xD8202C));
        top.paint([&](P2 p) { return sdf::circle(p, r + P2{-3, -3}, 4); }, hex(0xFF8A8A));
    }
    for (P2 b : blues) {
        top.paint([&](P2 p) { return sdf::circle(p, b + P2{2, 3}, 11); }, hex(0x000000, 0.25f));
        top.paint([&](P2 p) { return sdf::circle(p, b, 11); }, hex(0x1F4FB8));
        top.paint([&](P2 p) { return sdf::circle(p, b + P2{-3, -3}, 4); }, hex(0x8AB0FF));
    }
    // Runs in marker pen: a curled run and a pass, each with an arrowhead.
    auto arrow = [&](std::vector<P2> path, Rgba ink, bool dashed) {
        float len = 0;
        for (size_t i = 1; i < path.size(); ++i) {
            P2 a = path[i - 1], b = path[i];
            float seg = length(b - a);
            if (!dashed || int(len / 14) % 2 == 0)
                top.paint([&](P2 p) { return sdf::segment(p, a, b, 2.4f); }, ink);
            len += seg;
        }
        P2 end = path.back(), dir = path.back() - path[path.size() - 2];
        dir = dir * (1.0f / length(dir));
        P2 side{-dir.y, dir.x};
        std::vector<P2> head{end + dir * 6, end - dir * 12 + side * 8, end - dir * 12 - side * 8};
        top.paint([&](P2 p) { return sdf::polygon(p, head); }, ink);
    };
    std::vector<P2> curl;
    for (int i = 0; i <= 16; ++i) {
        float t = float(i) / 16;
        curl.push_back({150 + 60 * t + 30 * std::sin(t * kPi), 218 - 130 * t});
    }
    arrow(curl, hex(0x1A1A1A), false);
    arrow({{256, 238}, {300, 200}, {326, 176}}, hex(0x1A1A1A), true);
    arrow({{362, 218}, {340, 150}, {300, 100}}, hex(0xD8202C), false);
    // The frame's highlight and the pen tray's shadow.
    top.paint([&](P2 p) { return std::fabs(sdf::box(p, {256, 176}, {250, 170}, 6)) - 3; }, hex(0xE4E8EE));
    return upright(top);
}

/// The top of the podium: graphite, rings of gold, and a star in the middle, brighter where
/// the spotlight falls. The disc fills the texture (the cylinder cap's mapping).
Canvas podiumTexture() {
    constexpr int kSize = 256;
    Canvas c(kSize, kSize, hex(0x202226));
    const P2 o{128, 128};
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            P2 p{float(x) + 0.5f, float(y) + 0.5f};
            float r = length(p - o) / 128;
            float brushed = 0.94f + 0.06f * std::sin(length(p - o) * 1.7f) *
                                        fbm(float(x) / 8, float(y) / 8, 32, 32, 2, 3);
            Rgba col = scaled(hex(0x34373E), brushed * (1.35f - 0.55f * r));
            c.at(x, y) = col;
        }
    c.paint([&](P2 p) { return sdf::ring(p, o, 122, 4); }, hex(0xD9B24A));
    c.paint([&](P2 p) { return sdf::ring(p, o, 108, 1.5f); }, hex(0xB08A34));
    c.paint([&](P2 p) { return sdf::ring(p, o, 46, 2); }, hex(0xD9B24A));
    std::vector<P2> star;
    for (int i = 0; i < 10; ++i) {
        float ang = -kPi / 2 + kPi * 2 * float(i) / 10;
        float r = i % 2 == 0 ? 34.0f : 14.0f;
        star.push_back(o + P2{std::cos(ang) * r, std::sin(ang) * r});
    }
    c.paint([&](P2 p) { return sdf::polygon(p, star); }, hex(0xE8C55E));
    return c;
}

/// A soft round pool of light: white, alpha falling off from the middle.
Canvas glowTexture() {
    constexpr int kSize = 128;
    Canvas c(kSize, kSize, Rgba{1, 1, 1, 0});
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float dx = (float(x) + 0.5f) / 64 - 1, dy = (float(y) + 0.5f) / 64 - 1;
            float r = std::sqrt(dx * dx + dy * dy);
            float a = r >= 1 ? 0 : std::pow(1 - r, 1.8f) * (1 - smoothstep(0.85f, 1.0f, r));
            c.at(x, y) = {1, 1, 1, a};
        }
    return c;
}

/// The spotlight's beam seen from the side: a cone of light from a point at the top, fading
/// towards its edges and to the floor. White; the material gives its warmth and strength.
Canvas beamTexture() {
    constexpr int kW = 128, kH = 256;
    Canvas top(kW, kH, Rgba{1, 1, 1, 0});
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            float v = (float(y) + 0.5f) / kH; // 0 at the lamp, 1 at the floor
            float half = 0.1f + 0.9f * v;     // the cone's half width, in half-textures
            float u = std::fabs((float(x) + 0.5f) / 64 - 1) / half;
            float across = u >= 1 ? 0 : std::pow(1 - u * u, 1.5f);
            float along = (0.35f + 0.65f * (1 - v)) * smoothstep(0.0f, 0.06f, v);
            top.at(x, y) = {1, 1, 1, across * along};
        }
    return upright(top);
}

/// A ceiling lamp's diffuser: warm white, brighter in the middle, in a thin frame.
Canvas lampTexture() {
    constexpr int kSize = 64;
    Canvas c(kSize, kSize, hex(0xBFB8AA));
    for (int y = 3; y < kSize - 3; ++y)
        for (int x = 3; x < kSize - 3; ++x) {
            float dx = (float(x) - 31.5f) / 30, dy = (float(y) - 31.5f) / 30;
            float k = 1 - 0.12f * (dx * dx + dy * dy);
            c.at(x, y) = scaled(hex(0xFFF3D6), k);
        }
    return c;
}

/// Through the open door: the tunnel to the pitch, dim, with its far end bright.
Canvas doorwayTexture() {
    constexpr int kW = 128, kH = 256;
    Canvas top(kW, kH, hex(0));
    const P2 far{64, 120};
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            P2 p{float(x) + 0.5f, float(y) + 0.5f};
            // Perspective: floor, walls and ceiling converge on the bright far opening.
            float fx = std::fabs(p.x - far.x) / 64, fy = (p.y - far.y) / 136;
            Rgba col;
            if (fx < 0.16f && std::fabs(p.y - far.y - 8) < 26) {
                col = hex(0xEAF4D8); // daylight and grass at the end
                if (p.y > far.y + 14) col = hex(0x7CC25A);
            } else if (fy > fx) {
                col = scaled(hex(0x4A4E58), 0.5f + 0.6f * fy); // floor
            } else if (-fy * 1.1f > fx) {
                col = scaled(hex(0x3A3E48), 0.5f + 0.4f * -fy); // ceiling
            } else {
                col = scaled(hex(0x5A5146), 0.45f + 0.5f * fx); // walls
            }
            float glow = std::exp(-(std::pow(p.x - far.x, 2.0f) + std::pow(p.y - far.y, 2.0f)) / 2500);
            col = lerp(col, hex(0xFFF4D8), glow * 0.35f);
            top.at(x, y) = col;
        }
    return upright(top);
}

/// The club crest over the cubicles: a shield in navy and gold with a ball and three stars.
Canvas crestTexture() {
    constexpr int kSize = 256;
    Canvas top(kSize, kSize, Rgba{1, 1, 1, 0});
    std::vector<P2> shield = {{32, 48}, {224, 48}, {224, 130}};
    for (int i = 0; i <= 20; ++i) {
        float t = float(i) / 20;
        float ang = t * kPi / 2;
        shield.push_back({128 + 96 * std::cos(ang), 130 + 110 * std::sin(ang)});
    }
    for (int i = 1; i <= 20; ++i) {
        float t = float(i) / 20;
        float ang = kPi / 2 + t * kPi / 2;
        shield.push_back({128 + 96 * std::cos(ang), 130 + 110 * std::sin(ang)});
    }
    auto d = [&](P2 p) { return sdf::polygon(p, shield); };
    top.paint([&](P2 p) { return d(p) - 8; }, hex(0xC9A13E));
    top.paint([&](P2 p) { return d(p) - 3; }, hex(0x7A5A1A));
    top.paint(d, hex(0x1F3A6E));
    // Two gold stripes down the shield.
    top.paint([&](P2 p) { return std::max(d(p), std::fabs(p.x - 128) - 14); }, hex(0xC9A13E));
    top.paint([&](P2 p) { return std::max(d(p), std::fabs(p.x - 128) - 7); }, hex(0x1F3A6E));
    // The ball.
    top.paint([&](P2 p) { return sdf::circle(p, {128, 148}, 42); }, hex(0xF4F4F2));
    top.paint([&](P2 p) { return std::fabs(sdf::circle(p, {128, 148}, 42)) - 2; }, hex(0x141414));
    std::vector<P2> penta;
    for (int i = 0; i < 5; ++i) {
        float ang = -kPi / 2 + kPi * 2 * float(i) / 5;
        penta.push_back(P2{128, 148} + P2{std::cos(ang) * 15, std::sin(ang) * 15});
    }
    top.paint([&](P2 p) { return sdf::polygon(p, penta); }, hex(0x141414));
    for (int i = 0; i < 5; ++i) {
        float ang = -kPi / 2 + kPi * 2 * float(i) / 5;
        P2 a = P2{128, 148} + P2{std::cos(ang) * 15, std::sin(ang) * 15};
        P2 b = P2{128, 148} + P2{std::cos(ang) * 42, std::sin(ang) * 42};
        top.paint([&](P2 p) { return sdf::segment(p, a, b, 2); }, hex(0x141414));
    }
    // Three stars over it.
    for (int s = 0; s < 3; ++s) {
        P2 c{88 + 40 * float(s), s == 1 ? 78.0f : 84.0f};
        std::vector<P2> star;
        for (int i = 0; i < 10; ++i) {
            float ang = -kPi / 2 + kPi * 2 * float(i) / 10;
            float r = i % 2 == 0 ? 13.0f : 5.5f;
            star.push_back(c + P2{std::cos(ang) * r, std::sin(ang) * r});
        }
        top.paint([&](P2 p) { return sdf::polygon(p, star); }, hex(0xE8C55E));
    }
    return upright(top);
}

/// A station clock: white face, black hour marks, hands at ten to three.
Canvas clockTexture() {
    constexpr int kSize = 128;
    const P2 o{64, 64};
    Canvas top(kSize, kSize, Rgba{1, 1, 1, 0});
    top.paint([&](P2 p) { return sdf::circle(p, o, 62); }, hex(0x2A2D33));
    top.paint([&](P2 p) { return sdf::circle(p, o, 56); }, hex(0xF8F6F0));
    for (int i = 0; i < 12; ++i) {
        float ang = kPi * 2 * float(i) / 12;
        P2 dir{std::sin(ang), -std::cos(ang)};
        float in = i % 3 == 0 ? 40.0f : 45.0f;
        top.paint([&](P2 p) { return sdf::segment(p, o + dir * in, o + dir * 52, i % 3 == 0 ? 3.0f : 1.8f); },
                  hex(0x15161A));
    }
    auto hand = [&](float turns, float len, float w, Rgba ink) {
        float ang = kPi * 2 * turns;
        P2 dir{std::sin(ang), -std::cos(ang)};
        top.paint([&](P2 p) { return sdf::segment(p, o - dir * 8, o + dir * len, w); }, ink);
    };
    hand(10.0f / 12 - 0.01f, 30, 3.4f, hex(0x15161A)); // hours
    hand(2.0f / 12 + 0.01f, 46, 2.4f, hex(0x15161A));  // minutes... ten to three reads 2:50
    hand(0.35f, 48, 1.0f, hex(0xD8202C));
    top.paint([&](P2 p) { return sdf::circle(p, o, 4); }, hex(0xD8202C));
    return upright(top);
}

} // namespace

bool writeDressingRoomTextures(Output& out) {
    bool ok = true;
    ok = out.png("DressingRoom/floor", floorTexture()) && ok;
    ok = out.png("DressingRoom/wall", wallTexture()) && ok;
    ok = out.png("DressingRoom/ceiling", ceilingTexture()) && ok;
    ok = out.png("DressingRoom/cubicle", cubicleTexture()) && ok;
    ok = out.png("DressingRoom/shirts", shirtsTexture()) && ok;
    ok = out.png("DressingRoom/wood", woodTexture()) && ok;
    ok = out.png("DressingRoom/board", boardTexture()) && ok;
    ok = out.png("DressingRoom/podium", podiumTexture()) && ok;
    ok = out.png("DressingRoom/glow", glowTexture()) && ok;
    ok = out.png("DressingRoom/lamp", lampTexture()) && ok;
    ok = out.png("DressingRoom/beam", beamTexture()) && ok;
    ok = out.png("DressingRoom/doorway", doorwayTexture()) && ok;
    ok = out.png("DressingRoom/crest", crestTexture()) && ok;
    ok = out.png("DressingRoom/clock", clockTexture()) && ok;
    return ok;
}

} // namespace assetgen
