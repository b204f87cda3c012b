// The textures of the stadiums beyond the city park: the night, overcast and evening skies, the
// floodlights' lamp panels and their glow, rain, and the village ground's houses, trees, wooden
// stand and hedges.

#include "Textures.h"

#include "Output.h"
#include "Random.h"
#include "Synth.h"

#include <cmath>

namespace assetgen {
namespace {

constexpr int kSky = 256; // the sky dome: u runs round it (tiles), v from the zenith to the horizon

// Clouds as the day sky draws them: stretched noise, thicker in a band above the horizon.
float cloudDensity(float x, float y, float amount, uint32_t seed) {
    float n = fbm(x / 64, y / 24, 4, 11, 4, seed);
    float band = smoothstep(0.1f, 0.45f, y / kSky) * (1 - smoothstep(0.8f, 0.97f, y / kSky));
    return smoothstep(0.5f - 0.2f * amount, 0.72f - 0.1f * amount,
                      n * (0.75f + 0.35f * band + 0.25f * amount));
}

// Deep blue over the stands' glow at the horizon, with stars that fade into the haze.
Canvas nightSkyTexture() {
    Canvas c(kSky, kSky, hex(0x000000));
    const Rgba zenith = hex(0x03060F), mid = hex(0x0A1330), horizon = hex(0x2A3558);
    for (int y = 0; y < kSky; ++y)
        for (int x = 0; x < kSky; ++x) {
            float v = (float(y) + 0.5f) / kSky;
            Rgba s = v < 0.6f ? lerp(zenith, mid, v / 0.6f)
                              : lerp(mid, horizon, std::pow((v - 0.6f) / 0.4f, 1.4f));
            // A thin high haze, lit from below.
            float haze = fbm(float(x) / (kSky / 5.0f), float(y) / 20, 5, 12, 3, 41);
            c.at(x, y) = lerp(s, hex(0x26304D), smoothstep(0.55f, 0.8f, haze) * 0.35f * v);
        }
    Rng rng(17);
    for (int i = 0; i < 260; ++i) {
        float x = rng.range(0, kSky), y = std::pow(rng.uniform(), 1.4f) * kSky * 0.8f;
        float r = rng.chance(0.1f) ? rng.range(0.9f, 1.3f) : rng.range(0.45f, 0.75f);
        float fade = 1 - smoothstep(0.45f, 0.8f, y / kSky);
        Rgba star = lerp(hex(0xCFDAFF), hex(0xFFF2D0), rng.uniform());
        c.paint(
            x - 3, y - 3, x + 3, y + 3,
            [&](P2 p) {
                return sdf::circle(p, {x, y}, r);
            },
            withAlpha(star, fade * rng.range(0.6f, 1.0f)), true);
    }
    return c;
}

// A low, heavy grey lid with darker rain clouds in it.
Canvas overcastSkyTexture() {
    Canvas c(kSky, kSky, hex(0x000000));
    const Rgba top = hex(0x5E666F), horizon = hex(0xAAB2B8);
    for (int y = 0; y < kSky; ++y)
        for (int x = 0; x < kSky; ++x) {
            float v = (float(y) + 0.5f) / kSky;
            Rgba s = lerp(top, horizon, std::pow(v, 1.3f));
            float n = fbm(float(x) / (kSky / 6.0f), float(y) / 16, 6, 16, 5, 57);
            float dark = smoothstep(0.42f, 0.7f, n);
            float light = smoothstep(0.6f, 0.3f, n) * 0.5f;
            s = lerp(s, hex(0x474E57), dark * 0.75f * (1 - 0.5f * v));
            s = lerp(s, hex(0xBCC3C9), light * v);
            c.at(x, y) = s;
        }
    return c;
}

// Late afternoon: clear blue above, a warm gold at the horizon, clouds lit pink from below.
Canvas eveningSkyTexture() {
    Canvas c(kSky, kSky, hex(0x000000));
    const Rgba top = hex(0x3568B8), mid = hex(0x9CC0DE), horizon = hex(0xF7C98A);
    for (int y = 0; y < kSky; ++y)
        for (int x = 0; x < kSky; ++x) {
            float v = (float(y) + 0.5f) / kSky;
            Rgba s = v < 0.65f ? lerp(top, mid, std::pow(v / 0.65f, 1.2f))
                               : lerp(mid, horizon, (v - 0.65f) / 0.35f);
            float d = cloudDensity(float(x), float(y), 0.0f, 131);
            float under = cloudDensity(float(x), float(y) + 4, 0.0f, 131) - d;
            Rgba cloud = lerp(hex(0xFFF1DC), hex(0xF0A98C), std::clamp(0.5f + under * 2.0f, 0.0f, 1.0f) * v);
            c.at(x, y) = lerp(s, cloud, d * 0.85f);
        }
    return c;
}

// A floodlight's panel: rows of lamps glowing in a dark frame. Drawn unlit.
Canvas lampsTexture() {
    constexpr int kW = 128, kH = 64, kCols = 6, kRows = 3;
    Canvas c(kW, kH, hex(0x1A1D24));
    for (int row = 0; row < kRows; ++row)
        for (int col = 0; col < kCols; ++col) {
            P2 at{(float(col) + 0.5f) * kW / kCols, (float(row) + 0.5f) * kH / kRows};
            c.paint([&](P2 p) { return sdf::circle(p, at, 9.5f); }, hex(0x8A8F99));
            c.paint([&](P2 p) { return sdf::circle(p, at, 7.5f); }, hex(0xFFF6DA));
            c.paint([&](P2 p) { return sdf::circle(p, at, 4.5f); }, hex(0xFFFFFF));
        }
    return c;
}

// The light round a lamp panel in the night air: white, fading out from the middle.
Canvas glowTexture() {
    constexpr int kSize = 64;
    Canvas c(kSize, kSize, Rgba{1, 1, 1, 0});
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float dx = (float(x) + 0.5f) / kSize * 2 - 1, dy = (float(y) + 0.5f) / kSize * 2 - 1;
            float r = std::sqrt(dx * dx + dy * dy);
            float a = std::pow(std::max(0.0f, 1 - r), 2.2f);
            c.at(x, y) = {1, 0.98f, 0.94f, a};
        }
    return c;
}

// Rain: thin slanted streaks on transparent, tiling both ways.
Canvas rainTexture() {
    constexpr int kW = 128, kH = 256;
    Canvas c(kW, kH, Rgba{0.85f, 0.88f, 0.92f, 0});
    Rng rng(23);
    for (int i = 0; i < 70; ++i) {
        float x = rng.range(0, kW), y = rng.range(0, kH), len = rng.range(18, 40);
        P2 a{x, y}, b{x - len * 0.12f, y + len};
        c.paint(
            std::min(a.x, b.x) - 2, a.y - 2, std::max(a.x, b.x) + 2, b.y + 2,
            [&](P2 p) { return sdf::segment(p, a, b, 0.45f); },
            Rgba{0.92f, 0.93f, 0.97f, rng.range(0.5f, 0.9f)}, true);
    }
    return c;
}

// A house front: rendered wall with two windows up and a window and a door below.
Canvas houseTexture() {
    constexpr int kSize = 128;
    Canvas c(kSize, kSize, hex(0xF1E7D2));
    c.shade([](int x, int y) { return 0.94f + 0.08f * fbm(float(x) / 16, float(y) / 16, 8, 8, 3, 5); });
    auto window = [&](float cx, float cy, float hw, float hh) {
        c.paint([&](P2 p) { return sdf::box(p, {cx, cy}, {hw + 3, hh + 3}); }, hex(0xFFFFFF));
        c.paint([&](P2 p) { return sdf::box(p, {cx, cy}, {hw, hh}); }, hex(0x33465C));
        c.paint([&](P2 p) { return sdf::box(p, {cx, cy}, {hw, 1.2f}); }, hex(0xFFFFFF));
        c.paint([&](P2 p) { return sdf::box(p, {cx, cy}, {1.2f, hh}); }, hex(0xFFFFFF));
        c.paint([&](P2 p) { return sdf::box(p, {cx - hw - 7, cy}, {4, hh + 3}); }, hex(0x3D6B4A));
        c.paint([&](P2 p) { return sdf::box(p, {cx + hw + 7, cy}, {4, hh + 3}); }, hex(0x3D6B4A));
    };
    window(36, 34, 12, 14);
    window(92, 34, 12, 14);
    window(36, 92, 12, 14);
    c.paint([](P2 p) { return sdf::box(p, {92, 104}, {13, 24}); }, hex(0xFFFFFF));
    c.paint([](P2 p) { return sdf::box(p, {92, 106}, {10, 22}); }, hex(0x7A2E23));
    c.paint([](P2 p) { return sdf::circle(p, {99, 106}, 1.5f); }, hex(0xE0C060));
    return c;
}

// Roof tiles in rows, for the houses and the stand's roof.
Canvas tilesTexture() {
    constexpr int kSize = 64;
    Canvas c(kSize, kSize, hex(0xA4452E));
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float row = std::fmod(float(y), 8.0f);
            float k = 0.8f + 0.25f * (row / 8) + 0.1f * (hash2(x / 8 + (y / 8) * 3, y / 8, 3) - 0.5f);
            c.at(x, y) = scaled(hex(0xA4452E), k);
        }
    return c;
}

// Leaves: clumps of light and dark green that tile, for the trees' crowns and the hedges.
Canvas leavesTexture() {
    constexpr int kSize = 128;
    Canvas c(kSize, kSize, hex(0x000000));
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float n = fbm(float(x) / 16, float(y) / 16, 8, 8, 4, 77);
            float fine = valueNoise(float(x) / 4, float(y) / 4, 32, 32, 78);
            Rgba g = lerp(hex(0x254F1E), hex(0x6FA33C), smoothstep(0.3f, 0.7f, n));
            c.at(x, y) = scaled(g, 0.85f + 0.3f * fine);
        }
    return c;
}

// Weathered planks with their grain, running along u.
Canvas woodTexture() {
    constexpr int kSize = 128, kPlanks = 8;
    Canvas c(kSize, kSize, hex(0x000000));
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            int plank = y * kPlanks / kSize;
            float in = std::fmod(float(y), float(kSize) / kPlanks);
            float grain = fbm(float(x) / 32, float(y) / 2, 4, 64, 3, 90 + uint32_t(plank));
            float k = 0.78f + 0.35f * grain + 0.1f * (hash2(plank, 0, 9) - 0.5f);
            if (in < 1.5f) k *= 0.55f;
            c.at(x, y) = scaled(hex(0x8C6239), k);
        }
    return c;
}

} // namespace

bool writeStadiumTextures(Output& out) {
    bool ok = true;
    ok = out.png("Sky/night", nightSkyTexture()) && ok;
    ok = out.png("Sky/overcast", overcastSkyTexture()) && ok;
    ok = out.png("Sky/evening", eveningSkyTexture()) && ok;
    ok = out.png("Arena/lamps", lampsTexture()) && ok;
    ok = out.png("Arena/glow", glowTexture()) && ok;
    ok = out.png("Harbour/rain", rainTexture()) && ok;
    ok = out.png("Village/house", houseTexture()) && ok;
    ok = out.png("Village/tiles", tilesTexture()) && ok;
    ok = out.png("Village/leaves", leavesTexture()) && ok;
    ok = out.png("Village/wood", woodTexture()) && ok;
    return ok;
}

} // namespace assetgen
