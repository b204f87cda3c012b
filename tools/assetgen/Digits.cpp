// Shirt numbers drawn from stroked outlines: each digit is a few polylines in a box one unit
// high, thickened to a bold sporty stroke, with a dark rim so that a white number still reads
// on a white shirt.

#include "Textures.h"

#include <string>

namespace assetgen {
namespace {

using Path = std::vector<P2>;

constexpr float kStroke = 0.085f; // stroke radius, in glyph heights

// Points along an elliptical arc; angles in degrees, y down (90 points down).
Path arc(float cx, float cy, float rx, float ry, float fromDeg, float toDeg, int segments = 28) {
    Path p;
    for (int i = 0; i <= segments; ++i) {
        float a = (fromDeg + (toDeg - fromDeg) * float(i) / float(segments)) * 3.14159265f / 180;
        p.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    return p;
}

Path joined(Path a, const Path& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One digit in a box `w` wide and 1 high.
std::vector<Path> glyph(int digit, float w) {
    const float r = kStroke;
    const float L = r, R = w - r, T = r, B = 1 - r;
    const float cx = w / 2, hx = (R - L) / 2;
    switch (digit) {
    case 0: {
        float rho = hx * 0.95f;
        Path p = arc(R - rho, T + rho, rho, rho, 270, 360, 10);
        p = joined(p, arc(R - rho, B - rho, rho, rho, 0, 90, 10));
        p = joined(p, arc(L + rho, B - rho, rho, rho, 90, 180, 10));
        p = joined(p, arc(L + rho, T + rho, rho, rho, 180, 270, 10));
        p.push_back(p.front());
        return {p};
    }
    case 1: { // drawn in its own narrower box (see advance())
        float x = cx + 0.05f;
        return {{{x - 0.17f, T + 0.15f}, {x, T}, {x, B}}};
    }
    case 2: {
        Path top = arc(cx, T + 0.21f, hx, 0.21f, 195, 385);
        top.push_back({L, B});
        top.push_back({R, B});
        return {top};
    }
    case 3: {
        const float mid = 0.47f;
        float ryT = (mid - T) / 2, ryB = (B - mid) / 2;
        return {arc(cx, T + ryT, hx * 0.9f, ryT, 200, 450),
                arc(cx, mid + ryB, hx, ryB, 270, 520),
                {{cx - hx * 0.35f, mid}, {cx, mid}}};
    }
    case 4: {
        float stem = cx + hx * 0.45f, bar = 0.66f;
        return {{{stem, B}, {stem, T}, {L, bar}, {R, bar}}};
    }
    case 5: {
        float ry = (B - 0.40f) / 2, cy = B - ry;
        Path bowl = arc(cx, cy, hx, ry, 230, 520);
        Path p{{R, T}, {L, T}, {L, 0.48f}};
        return {joined(p, bowl)};
    }
    case 6: {
        float ry = 0.25f, cy = B - ry;
        Path bowl = arc(cx, cy, hx, ry, 0, 360, 36);
        Path back{{L, cy}, {L, T + 0.2f}};
        return {bowl, joined(back, arc(cx, T + 0.2f, hx, 0.2f, 180, 320))};
    }
    case 7:
        return {{{L, T}, {R, T}, {cx - hx * 0.2f, B}}};
    case 8: {
        const float mid = 0.46f;
        float ryT = (mid - T) / 2, ryB = (B - mid) / 2;
        return {arc(cx, T + ryT, hx * 0.85f, ryT, 0, 360, 36), arc(cx, mid + ryB, hx, ryB, 0, 360, 36)};
    }
    case 9: { // a six turned half round
        std::vector<Path> six = glyph(6, w);
        for (Path& p : six)
            for (P2& q : p)
                q = {w - q.x, 1 - q.y};
        return six;
    }
    default:
        return {};
    }
}

// The width a digit takes in a number: a one needs less room than the round digits.
float advance(int digit, float w) { return digit == 1 ? w * 0.7f : w; }

} // namespace

std::vector<std::vector<P2>> numberStrokes(int number, float height, float condensed) {
    std::string text = std::to_string(number);
    const float w = condensed, gap = 0.06f;
    float total = float(text.size() - 1) * gap;
    for (char ch : text)
        total += advance(ch - '0', w);
    std::vector<Path> strokes;
    float ox = 0;
    for (char ch : text) {
        int digit = ch - '0';
        for (Path p : glyph(digit, advance(digit, w))) {
            for (P2& q : p)
                q = {(q.x + ox - total / 2) * height, (q.y - 0.5f) * height};
            strokes.push_back(std::move(p));
        }
        ox += advance(digit, w) + gap;
    }
    return strokes;
}

float numberStrokeRadius(float height) { return kStroke * height; }

Canvas numberTexture(int number) {
    constexpr int kSize = 64;
    constexpr float kHeight = 50, kTop = 7;
    const float rim = 2.2f; // pixels of dark rim around the white stroke
    Canvas c(kSize, kSize, Rgba{1, 1, 1, 0});
    // Two digits share the width of the shirt's back, so they are drawn condensed.
    std::vector<Path> strokes = numberStrokes(number, kHeight, number > 9 ? 0.46f : 0.58f);
    for (Path& s : strokes)
        for (P2& q : s)
            q = q + P2{kSize / 2.0f, kTop + kHeight / 2};
    auto dist = [&](P2 p) {
        float d = 1e9f;
        for (const Path& s : strokes)
            d = std::min(d, sdf::polyline(p, s, kStroke * kHeight));
        return d;
    };
    c.paint([&](P2 p) { return dist(p) - rim; }, hex(0x1A1D24, 0.9f));
    c.paint(dist, hex(0xFFFFFF));
    return c;
}

} // namespace assetgen
