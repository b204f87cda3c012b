// Shirts in each nation's colours: a body pattern, a collar band at the top rows and a hem at
// the bottom, over a faint fabric weave. The texture wraps round a body, so every pattern
// tiles across the left and right edges.

#include "Textures.h"

#include "Random.h"

#include <cmath>
#include <iterator>

namespace assetgen {
namespace {

// Each value picks one branch of bodyColour, which colours a single sample point. The left and
// right edges meet on the body, so a new pattern needs a horizontal period that divides 128, or a
// shape measured by distance from the centre or the seam.
enum class Pattern {
    Plain,
    Stripes,
    Pinstripes,
    Hoops,
    Halves,
    Sash,
    Checks,
    ChestBand,
    SidePanels,
    CentreStripe,
    Chevron,
    Zigzag,
    Diamonds
};

// One row of kKits. The country string is both the lookup key and the seed of the fabric noise, so
// renaming a row also changes its mottling. The last row doubles as the fallback for unknown
// names, so new rows belong before it.
struct Kit {
    const char* country;
    Pattern pattern;
    uint32_t base, second, third, trim, accent;
};

// second/third: the pattern's colours; trim: collar and hem; accent: the thin line in them.
constexpr Kit kKits[] = {
    {"Brazil", Pattern::Plain, 0xFFD60A, 0x1F9D4A, 0x1F9D4A, 0x1F9D4A, 0x1F5FBF},
    {"Croatia", Pattern::Checks, 0xE8112D, 0xFFFFFF, 0xFFFFFF, 0x1B3F94, 0xFFFFFF},
    {"Mexico", Pattern::Chevron, 0x0B7A3E, 0xFFFFFF, 0xCE1126, 0x0A4D2A, 0xCE1126},
    {"Cameroon", Pattern::CentreStripe, 0x00843D, 0xCE1126, 0xFCD116, 0xFCD116, 0xCE1126},
    {"Spain", Pattern::Diamonds, 0xC8102E, 0xA90C26, 0xFFC400, 0xFFC400, 0x1F2A5C},
    {"Netherlands", Pattern::SidePanels, 0xFF6F00, 0x1E2A78, 0xFFFFFF, 0x1E2A78, 0xFFFFFF},
    {"Chile", Pattern::ChestBand, 0xD52B1E, 0x0039A6, 0xFFFFFF, 0x0039A6, 0x0039A6},
    {"Australia", Pattern::SidePanels, 0xFFCD00, 0x00843D, 0xFFFFFF, 0x00843D, 0xFFFFFF},
    {"Colombia", Pattern::Chevron, 0xFCD116, 0x003893, 0xCE1126, 0x003893, 0xCE1126},
    {"Greece", Pattern::Hoops, 0xFFFFFF, 0x0D5EAF, 0x0D5EAF, 0x0D5EAF, 0xFFFFFF},
    {"CoteDivoire", Pattern::Sash, 0xFF8200, 0x009A44, 0xFFFFFF, 0x009A44, 0xFFFFFF},
    {"Japan", Pattern::Pinstripes, 0x1B3C8C, 0x2E5BC0, 0x2E5BC0, 0xE60012, 0xFFFFFF},
    {"Uruguay", Pattern::Plain, 0x5CBFEB, 0x5CBFEB, 0x5CBFEB, 0x141414, 0xFFFFFF},
    {"CostaRica", Pattern::SidePanels, 0xCE1126, 0x002B7F, 0xFFFFFF, 0x002B7F, 0xFFFFFF},
    {"England", Pattern::Pinstripes, 0xFFFFFF, 0xE6E9EF, 0xE6E9EF, 0x1D2B5A, 0xC8102E},
    {"Italy", Pattern::Plain, 0x1560BD, 0x1560BD, 0x1560BD, 0xFFFFFF, 0x009246},
    {"Switzerland", Pattern::CentreStripe, 0xD52B1E, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xD52B1E},
    {"Ecuador", Pattern::SidePanels, 0xFFD100, 0x034EA2, 0xEF3340, 0x034EA2, 0xEF3340},
    {"France", Pattern::Plain, 0x1F2D5A, 0x1F2D5A, 0x1F2D5A, 0xFFFFFF, 0xE4002B},
    {"Honduras", Pattern::ChestBand, 0xFFFFFF, 0x00BCE4, 0xFFFFFF, 0x00BCE4, 0x00BCE4},
    {"Argentina", Pattern::Stripes, 0xFFFFFF, 0x75AADB, 0x75AADB, 0x1A2B5F, 0xF6B40E},
    {"BosniaAndHerzegovina", Pattern::Sash, 0x002395, 0xFECB00, 0xFFFFFF, 0xFECB00, 0xFFFFFF},
    {"Iran", Pattern::ChestBand, 0xFFFFFF, 0x239F40, 0xFFFFFF, 0x239F40, 0xDA0000},
    {"Nigeria", Pattern::Zigzag, 0x008751, 0x2FB36F, 0x2FB36F, 0xFFFFFF, 0x0B5D37},
    {"Germany", Pattern::ChestBand, 0xFFFFFF, 0x1A1A1A, 0xDD0000, 0x1A1A1A, 0xFFCE00},
    {"Portugal", Pattern::Halves, 0xC8102E, 0x046A38, 0x046A38, 0x046A38, 0xFFD700},
    {"Ghana", Pattern::Sash, 0xFFFFFF, 0xFCD116, 0xCE1126, 0x1A1A1A, 0x006B3F},
    {"USA", Pattern::Hoops, 0xFFFFFF, 0xB22234, 0xB22234, 0x3C3B6E, 0xFFFFFF},
    {"Belgium", Pattern::Diamonds, 0xE30613, 0xB5050F, 0xFDDA24, 0x1A1A1A, 0xFDDA24},
    {"Algeria", Pattern::SidePanels, 0xFFFFFF, 0x006633, 0xD21034, 0x006633, 0xD21034},
    {"Russia", Pattern::Chevron, 0xFFFFFF, 0x0039A6, 0xD52B1E, 0xD52B1E, 0x0039A6},
    {"Korea", Pattern::Pinstripes, 0xE4002B, 0xC4001F, 0xC4001F, 0x1A1A1A, 0x0047A0},
    {"None", Pattern::SidePanels, 0x8A9099, 0x6D737C, 0xC8CDD3, 0x3A3D42, 0xC8CDD3},
};

// Width and height in pixels. Many patterns use literals such as 16, 32 and 64 that fit a width of
// 128, so changing this alone would break their centring and tiling.
constexpr int kSize = 128;
constexpr int kCollar = 10; // rows of collar band at the top
constexpr int kHem = 7;     // rows of hem band at the bottom

// Horizontal distance the short way round the shirt, for positions within 0 to kSize. Columns 4
// and 124 are 8 apart, not 120.
float wrapDist(float a, float b) {
    float d = std::fabs(a - b);
    return std::min(d, kSize - d);
}

// The pattern's colour at one pixel of the body.
Rgba bodyColour(const Kit& k, float x, float y) {
    Rgba base = hex(k.base), second = hex(k.second), third = hex(k.third), accent = hex(k.accent);
    switch (k.pattern) {
    case Pattern::Plain:
        return base;
    case Pattern::Stripes: // five broad stripes
        // A period is 25.6 pixels, half of it in each colour. Five periods fill the width exactly,
        // so the last base stripe meets the first coloured one at the seam.
        return std::fmod(x, kSize / 5.0f) < kSize / 10.0f ? second : base;
    case Pattern::Pinstripes:
        // The shift by one puts a three-pixel line across the seam: it covers x from 127 to 128
        // and carries on from 0 to 2.
        return std::fmod(x + 1, 16.0f) < 3 ? second : base;
    case Pattern::Hoops: {
        // Bands are counted from the collar's lower edge, so the first 18 rows below it are base
        // and rows 28 to 45 take the second colour.
        float band = (y - kCollar) / 18.0f;
        return (int(std::floor(band)) % 2 == 1) ? second : base;
    }
    case Pattern::Halves: {
        // The two halves meet twice, at the centre and at the seam, so both joins get a
        // three-pixel accent line. The seam's line is split between the two edges of the texture.
        if (std::fabs(x - 64) < 1.5f || x < 1.5f || x > kSize - 1.5f) return accent;
        return x < 64 ? second : base;
    }
    case Pattern::Sash: { // diagonal from the right shoulder, wrapping
        // Adding two widths keeps the argument positive, since fmod keeps the sign of a negative
        // one. The result is the offset from the diagonal, folded on the next line into a distance
        // that wraps.
        float d = std::fmod(x - y + 2 * kSize, float(kSize));
        d = std::min(d, kSize - d);
        if (d < 11) return second;
        // The unfolded offset tells the two edges apart. At x 22, y 10 it is 12, giving the third
        // colour; at x 10, y 22 it is 116, giving the accent, though both points lie 12 from the
        // diagonal.
        if (d < 15) return (std::fmod(x - y + 2 * kSize, float(kSize)) < 64) ? third : accent;
        return base;
    }
    case Pattern::Checks: {
        // Squares are 16 pixels wide, so there are eight columns, an even number, and the colours
        // still alternate across the seam.
        int cx = int(x) / 16, cy = int(y) / 16;
        return ((cx + cy) % 2) ? second : base;
    }
    case Pattern::ChestBand: {
        if (y >= 32 && y < 41) return second;
        if (y >= 41 && y < 50) return third;
        if (y >= 50 && y < 59) return accent;
        return base;
    }
    case Pattern::SidePanels: {
        float d = std::min(x, kSize - x); // distance from the side seam at the wrap
        if (d < 14) return second;
        if (d < 17) return third;
        return base;
    }
    case Pattern::CentreStripe: {
        float d = std::fabs(x - 64);
        if (d < 11) return second;
        if (d < 15) return third;
        return base;
    }
    case Pattern::Chevron: {
        // Rows grow downward, so the band peaks at row 26 on the centre column and slopes down to
        // about row 55 at the seam, where both arms meet.
        float v = y - (26 + 0.45f * wrapDist(x, 64));
        if (v >= 0 && v < 9) return second;
        if (v >= 9 && v < 14) return third;
        return base;
    }
    case Pattern::Zigzag: {
        float tri = std::fabs(std::fmod(x, 32.0f) - 16) / 16; // 0..1, period 32
        // The triangle wave moves the six-row bands up by as much as 10 rows. At x 0 one covers
        // rows 12 to 17, at x 16 it covers rows 22 to 27.
        float v = std::fmod(y + 10 * tri, 22.0f);
        return v < 6 ? second : base;
    }
    case Pattern::Diamonds: {
        float fx = std::fmod(x, 32.0f) / 32 - 0.5f, fy = std::fmod(y + 8, 32.0f) / 32 - 0.5f;
        float m = std::fabs(fx) + std::fabs(fy);
        float diag = std::fmod(x + y, 32.0f), diag2 = std::fmod(x - y + 4 * kSize, 32.0f);
        // Tested before the diamonds, so these thin crossing lines run over both colours. They
        // repeat every 32 pixels along each diagonal, as the diamonds do, and so also tile.
        if (std::fabs(diag - 16) < 0.6f || std::fabs(diag2 - 16) < 0.6f) return lerp(base, accent, 0.45f);
        return m < 0.5f ? second : base;
    }
    }
    // Reached only by a pattern without a case above, which would then come out plain.
    return base;
}

} // namespace

// Names in table order, including the fallback row "None". The list is built on the first call and
// lives until the program ends, so callers may keep the reference.
const std::vector<std::string>& kitCountries() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const Kit& k : kKits)
            v.emplace_back(k.country);
        return v;
    }();
    return names;
}

Canvas kitTexture(const std::string& country) {
    // Start from the last row, so a name that matches nothing gets the neutral kit instead of an
    // error. The comparison is exact, including case.
    const Kit* kit = &kKits[std::size(kKits) - 1];
    for (const Kit& k : kKits)
        if (country == k.country) kit = &k;
    const Kit& k = *kit;
    Canvas c(kSize, kSize, hex(k.base));
    // Each pixel is the mean of 4x4 samples, so pattern edges come out smooth.
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            Rgba sum{0, 0, 0, 0};
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    // Samples sit at the centres of a 4x4 grid inside the pixel, at offsets 0.125,
                    // 0.375, 0.625 and 0.875.
                    float px = float(x) + (float(sx) + 0.5f) / 4, py = float(y) + (float(sy) + 0.5f) / 4;
                    Rgba s;
                    if (py < kCollar)
                        s = (py > kCollar - 3.5f && py < kCollar - 1.5f) ? hex(k.accent) : hex(k.trim);
                    else if (py >= kSize - kHem)
                        s = (py < kSize - kHem + 2) ? hex(k.accent) : hex(k.trim);
                    else
                        s = bodyColour(k, px, py);
                    sum.r += s.r, sum.g += s.g, sum.b += s.b;
                }
            c.at(x, y) = {sum.r / 16, sum.g / 16, sum.b / 16, 1};
        }
    // Fabric: soft folds every half width, a little mottling and the knit of a jersey.
    uint32_t seed = 0;
    // The hash uses the row's own name, not the argument, so every unknown country gives the same
    // picture. Unsigned overflow simply wraps, which keeps the seed repeatable.
    for (const char* p = k.country; *p; ++p)
        seed = seed * 31 + uint32_t(*p);
    c.shade([&](int x, int y) {
        float fold = 1 + 0.035f * std::sin(6.2831853f * float(x) / 64 + 0.7f) *
                             (0.6f + 0.4f * std::sin(float(y) / 20));
        // Dividing by 16 makes the coordinates run from 0 to 8 over the texture, matching the 8s
        // passed to fbm. Change the divisor and those together.
        float mottle = 1 + 0.05f * (fbm(float(x) / 16, float(y) / 16, 8, 8, 3, seed) - 0.5f);
        float knit = ((x + y) % 4 == 0) ? 0.975f : 1.0f;
        // A shadow below the collar that fades over three rows: 0.9, 0.933, 0.966, then full
        // brightness.
        float underCollar = (y >= kCollar && y < kCollar + 3) ? 0.9f + 0.033f * float(y - kCollar) : 1.0f;
        return fold * mottle * knit * underCollar;
    });
    return c;
}

} // namespace assetgen
