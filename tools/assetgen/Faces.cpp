// The characters' faces and patterned shirts. A face texture wraps the head mesh: u = 0.5 straight
// ahead, growing towards the viewer's right, v = 0 at the crown and 1 under the chin; it carries the
// skin, the eyes, brows, mouth and nostrils, a beard, and the hair under the hair mesh (or the
// stubble of a shaved scalp). Features are drawn on the unit sphere seen from the front, so they
// keep their shape on the stretched texture.

#include "Faces.h"

#include "Canvas.h"

#include "Output.h"
#include "Random.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace assetgen {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kFaceSize = 256;

enum class Beard { None, Stubble, Full, Goatee, Moustache };
/// What the scalp shows where no hair mesh covers it.
enum class Scalp {
    Bald,
    Short,  ///< under a short crop (and a ponytail's cap)
    Long,   ///< under long hair: down the sides
    Afro,   ///< under an afro
    Mohawk, ///< stubble on the shaved sides, the crest's line dark
    Buzz    ///< a shaved head: stubble only
};

struct Face {
    const char* name;
    uint32_t skin, hair, iris;
    Beard beard;
    Scalp scalp;
};

// The looks of the kickers (Kicker0..11), the goalkeepers (KeeperKit0..3) and the wall's
// defenders; the characters' templates'
// header comments describe them (tools/scenes/characters.py writes those).
constexpr Face kFaces[] = {
    {"kicker0", 0x8C5A3A, 0x151010, 0x3A2414, Beard::None, Scalp::Short},
    {"kicker1", 0xF2CDB0, 0xE0B860, 0x3C7BC8, Beard::None, Scalp::Long},
    {"kicker2", 0x4E3222, 0x141010, 0x2A1A10, Beard::Stubble, Scalp::Afro},
    {"kicker3", 0xD6A57E, 0x3A2414, 0x6B5A2A, Beard::None, Scalp::Mohawk},
    {"kicker4", 0x3E281B, 0x0E0B0A, 0x2A1A10, Beard::Full, Scalp::Bald},
    {"kicker5", 0xF6D2BE, 0xB5501E, 0x4E8A4A, Beard::Full, Scalp::Short},
    {"kicker6", 0xEDCCA4, 0x101010, 0x2A1A10, Beard::None, Scalp::Short},
    {"kicker7", 0xB07A55, 0x2C1A10, 0x3A2414, Beard::Goatee, Scalp::Short},
    {"kicker8", 0xC8956A, 0x120E0C, 0x3A2414, Beard::Moustache, Scalp::Short},
    {"kicker9", 0xF5CCB0, 0x101010, 0x3C7BC8, Beard::None, Scalp::Short},
    {"kicker10", 0x6B4430, 0xE8D07A, 0x2A1A10, Beard::Stubble, Scalp::Mohawk},
    {"kicker11", 0xC49068, 0x1A1210, 0x2A1A10, Beard::Stubble, Scalp::Long},
    {"keeper0", 0xEBC3A5, 0x8A6038, 0x3C7BC8, Beard::Stubble, Scalp::Short},
    {"keeper1", 0x4A2E1F, 0x0E0B0A, 0x2A1A10, Beard::Goatee, Scalp::Buzz},
    {"keeper2", 0xF6D8C4, 0xE6C675, 0x5A8CC8, Beard::Full, Scalp::Long},
    {"keeper3", 0xC8956A, 0x15100C, 0x3A2414, Beard::Full, Scalp::Short},
    {"defender", 0xCC9975, 0x1F140C, 0x3A2414, Beard::Stubble, Scalp::Short},
};

Rgba rgb(uint32_t c) { return hex(c); }

/// The unit direction of a texel on the head (the head mesh's mapping).
struct Dir {
    float x, y, z;
};
Dir dirOf(int px, int py) {
    float u = (float(px) + 0.5f) / kFaceSize, v = (float(py) + 0.5f) / kFaceSize;
    float th = kPi * v, a = 2 * kPi * (u - 0.5f);
    return {-std::sin(th) * std::sin(a), std::cos(th), std::sin(th) * std::cos(a)};
}

/// Paints `c` where `d(X, Y, dir)` (a distance in face units, negative inside) covers; X grows to
/// the viewer's right, Y up, both on the unit sphere seen from the front.
template <class D> void paintFace(Canvas& img, D d, Rgba c) {
    constexpr float kPixelsPerUnit = 55;
    for (int y = 0; y < kFaceSize; ++y)
        for (int x = 0; x < kFaceSize; ++x) {
            Dir n = dirOf(x, y);
            float dist = d(-n.x, n.y, n);
            float cover = std::clamp(0.5f - dist * kPixelsPerUnit, 0.0f, 1.0f);
            if (cover > 0) img.blend(x, y, c, cover);
        }
}

float ellipse(float x, float y, float cx, float cy, float rx, float ry) {
    float dx = (x - cx) / rx, dy = (y - cy) / ry;
    return (std::sqrt(dx * dx + dy * dy) - 1) * std::min(rx, ry);
}

float segment(float x, float y, float ax, float ay, float bx, float by, float r) {
    return sdf::segment(P2{x, y}, P2{ax, ay}, P2{bx, by}, r);
}

/// How far down (v of the texture) hair reaches at a direction, for a style's front, side, back.
float reachAt(const Dir& n, float front, float side, float back) {
    float c = n.z, s = n.x;
    float len = std::sqrt(c * c + s * s);
    if (len < 1e-6f) return front;
    c /= len, s /= len;
    return front * std::max(c, 0.0f) * std::max(c, 0.0f) + back * std::max(-c, 0.0f) * std::max(-c, 0.0f) +
           side * s * s;
}

/// Distance (in v) above the hairline of a style: positive under the hair.
float underHair(const Dir& n, float front, float side, float back) {
    float v = std::acos(std::clamp(n.y, -1.0f, 1.0f)) / kPi;
    return reachAt(n, front, side, back) - v;
}

Canvas faceTexture(const Face& f, int index) {
    const Rgba skin = rgb(f.skin), hair = rgb(f.hair);
    Canvas img(kFaceSize, kFaceSize, skin);
    Rng rng(uint64_t(index) + 101);
    const uint32_t seed = uint32_t(rng.next());

    // Skin: a faint mottle, warmer cheeks, shade under the brows and round the jaw.
    img.shade([&](int x, int y) {
        return 0.97f + 0.05f * fbm(float(x) / 16, float(y) / 16, kFaceSize / 16, kFaceSize / 16, 3, seed);
    });
    for (float side : {-1.0f, 1.0f}) {
        paintFace(
            img,
            [&](float x, float y, Dir n) {
                return n.z < 0 ? 1 : ellipse(x, y, side * 0.42f, -0.22f, 0.2f, 0.14f);
            },
            withAlpha(hex(0xE0705A), 0.14f * (skin.r + skin.g + skin.b) / 3)); // faint on dark skin
        paintFace(
            img,
            [&](float x, float y, Dir n) {
                return n.z < 0 ? 1 : ellipse(x, y, side * 0.33f, 0.05f, 0.19f, 0.13f);
            },
            withAlpha(scaled(skin, 0.7f), 0.25f));
    }

    // The scalp: the hair that the hair mesh sits on, so no skin shows at its edge.
    auto hairNoise = [&](int x, int y) {
        return 0.8f + 0.35f * fbm(float(x) / 3, float(y) / 3, kFaceSize / 3, kFaceSize / 3, 2, seed + 7);
    };
    auto paintScalp = [&](float front, float side, float back, float alpha, float soft) {
        for (int y = 0; y < kFaceSize; ++y)
            for (int x = 0; x < kFaceSize; ++x) {
                float under = underHair(dirOf(x, y), front, side, back);
                float cover = std::clamp(under / soft + 0.5f, 0.0f, 1.0f);
                if (cover > 0) img.blend(x, y, scaled(hair, hairNoise(x, y)), cover * alpha);
            }
    };
    switch (f.scalp) {
    case Scalp::Bald:
        break;
    case Scalp::Short:
        paintScalp(0.28f, 0.45f, 0.67f, 1, 0.01f);
        break;
    case Scalp::Long:
        paintScalp(0.28f, 0.62f, 0.8f, 1, 0.01f);
        break;
    case Scalp::Afro:
        paintScalp(0.3f, 0.5f, 0.7f, 1, 0.01f);
        break;
    case Scalp::Mohawk:
        paintScalp(0.29f, 0.45f, 0.66f, 0.35f, 0.02f);
        paintFace(
            img, [&](float x, float, Dir n) { return n.y < 0.1f && n.z > -0.2f ? 1 : std::fabs(x) - 0.13f; },
            hair);
        break;
    case Scalp::Buzz:
        paintScalp(0.28f, 0.45f, 0.66f, 0.55f, 0.015f);
        break;
    }

    // Brows.
    for (float side : {-1.0f, 1.0f})
        paintFace(
            img,
            [&](float x, float y, Dir n) {
                if (n.z < 0) return 1.0f;
                return std::min(segment(x, y, side * 0.17f, 0.2f, side * 0.33f, 0.24f, 0.035f),
                                segment(x, y, side * 0.33f, 0.24f, side * 0.5f, 0.2f, 0.028f));
            },
            scaled(hair, 0.8f));

    // Eyes: white, iris, pupil, a glint, and the upper lid's line.
    const Rgba white = hex(0xF4F1EA), iris = rgb(f.iris), lid = scaled(skin, 0.35f);
    for (float side : {-1.0f, 1.0f}) {
        const float cx = side * 0.33f, cy = 0.04f;
        auto eye = [&](float x, float y, Dir n) {
            return n.z < 0 ? 1 : ellipse(x, y, cx, cy, 0.13f, 0.075f);
        };
        paintFace(img, eye, white);
        paintFace(
            img,
            [&](float x, float y, Dir n) {
                return std::max(eye(x, y, n), ellipse(x, y, cx, cy, 0.07f, 0.07f));
            },
            iris);
        paintFace(
            img,
            [&](float x, float y, Dir n) {
                return std::max(eye(x, y, n), ellipse(x, y, cx, cy, 0.034f, 0.034f));
            },
            hex(0x0A0808));
        paintFace(
            img,
            [&](float x, float y, Dir n) {
                return n.z < 0 ? 1 : ellipse(x, y, cx + 0.022f, cy + 0.022f, 0.014f, 0.014f);
            },
            withAlpha(hex(0xFFFFFF), 0.9f));
        paintFace(
            img,
            [&](float x, float y, Dir n) {
                if (n.z < 0 || y < cy) return 1.0f;
                return std::fabs(ellipse(x, y, cx, cy - 0.005f, 0.135f, 0.08f)) - 0.012f;
            },
            lid);
    }

    // Nostrils under the nose's tip, and the mouth: lips with a darker line between them.
    for (float side : {-1.0f, 1.0f})
        paintFace(
            img,
            [&](float x, float y, Dir n) {
                return n.z < 0 ? 1 : ellipse(x, y, side * 0.055f, -0.36f, 0.03f, 0.018f);
            },
            withAlpha(scaled(skin, 0.4f), 0.7f));
    const Rgba lips = lerp(scaled(skin, 0.78f), hex(0xB0504A), 0.35f);
    paintFace(
        img, [&](float x, float y, Dir n) { return n.z < 0 ? 1 : ellipse(x, y, 0, -0.55f, 0.19f, 0.05f); },
        lips);
    paintFace(
        img,
        [&](float x, float y, Dir n) {
            if (n.z < 0) return 1.0f;
            float curve = -0.55f + 0.03f * (x / 0.19f) * (x / 0.19f); // a slight smile
            return std::max(std::fabs(y - curve) - 0.009f, std::fabs(x) - 0.18f);
        },
        scaled(skin, 0.3f));

    // Beards: hair on the jaw and chin, never over the lips.
    auto jaw = [&](float x, float y, Dir n) {
        if (n.z < 0.05f) return 1.0f;
        float top = -0.32f + 0.3f * x * x; // up the cheeks to the sideburns
        float d = std::max({y - top, -n.y - 0.97f, std::fabs(x) - 0.86f});
        return std::max(d, -ellipse(x, y, 0, -0.55f, 0.23f, 0.08f));
    };
    auto moustache = [&](float x, float y, Dir n) {
        return n.z < 0 ? 1
                       : std::min(segment(x, y, -0.14f, -0.5f, -0.02f, -0.45f, 0.035f),
                                  segment(x, y, 0.02f, -0.45f, 0.14f, -0.5f, 0.035f));
    };
    auto goatee = [&](float x, float y, Dir n) {
        return n.z < 0 ? 1
                       : std::max(ellipse(x, y, 0, -0.72f, 0.17f, 0.15f),
                                  -ellipse(x, y, 0, -0.55f, 0.2f, 0.075f));
    };
    const Rgba beard = scaled(hair, 0.9f);
    switch (f.beard) {
    case Beard::None:
        break;
    case Beard::Stubble:
        paintFace(img, jaw, withAlpha(scaled(hair, 0.7f), 0.28f));
        break;
    case Beard::Full:
        paintFace(img, jaw, beard);
        paintFace(img, moustache, beard);
        break;
    case Beard::Goatee:
        paintFace(img, goatee, beard);
        paintFace(img, moustache, beard);
        break;
    case Beard::Moustache:
        paintFace(img, moustache, beard);
        break;
    }
    if (f.beard == Beard::Full || f.beard == Beard::Goatee) // a hairy texture on the beard
        img.shade([&](int x, int y) {
            Dir n = dirOf(x, y);
            return n.y < -0.25f && n.z > 0 ? 0.9f + 0.2f * hairNoise(x, y) - 0.1f : 1.0f;
        });
    return img;
}

// ---- shirts with a pattern, white where the material's colour shows through ----

struct Shirt {
    const char* name;
    enum { Stripes, Hoops, Pinstripes } pattern;
    uint32_t base, second;
    int count; ///< stripes round the body, hoops down it
};

constexpr Shirt kShirts[] = {
    {"kicker1", Shirt::Stripes, 0x8CC8EE, 0xFFFFFF, 10},    {"kicker2", Shirt::Hoops, 0x17964A, 0x0F7A3A, 5},
    {"kicker4", Shirt::Pinstripes, 0xFF7A12, 0x141414, 16}, {"kicker5", Shirt::Hoops, 0xFFFFFF, 0x1C2C6E, 5},
    {"kicker8", Shirt::Stripes, 0xF4F4F4, 0x141414, 8},
};

constexpr int kShirtSize = 128;

Canvas shirtTexture(const Shirt& s) {
    Canvas img(kShirtSize, kShirtSize, rgb(s.base));
    const float period = float(kShirtSize) / float(s.count);
    const Rgba second = rgb(s.second);
    for (int y = 0; y < kShirtSize; ++y)
        for (int x = 0; x < kShirtSize; ++x) {
            float along = s.pattern == Shirt::Hoops ? float(y) + 0.5f : float(x) + 0.5f;
            float phase = std::fmod(along, period) / period; // 0..1 across one stripe and its gap
            float half = s.pattern == Shirt::Pinstripes ? 0.08f : 0.25f;
            float d = (std::fabs(phase - 0.5f) - half) * period; // pixels from the stripe's edge
            float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (cover > 0) img.blend(x, y, second, cover);
        }
    // A faint weave, as on the nations' shirts.
    img.shade([](int x, int y) { return ((x + y) & 1) ? 0.985f : 1.0f; });
    return img;
}

} // namespace

bool writeFaces(Output& out) {
    bool ok = true;
    int index = 0;
    for (const Face& f : kFaces)
        ok = out.png(std::string("Faces/") + f.name, faceTexture(f, index++)) && ok;
    for (const Shirt& s : kShirts)
        ok = out.png(std::string("Kits/") + s.name, shirtTexture(s)) && ok;
    return ok;
}

} // namespace assetgen
