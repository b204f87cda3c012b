/*
 * Draws a grid of goal mouths into an RGBA buffer in memory and saves it as a PNG. drawEndpoints
 * collects the distinct levels and difficulties of the cells, sizes the picture from them, then
 * paints the title, the legend, the row and column labels and finally a panel for each cell. All
 * painting goes through Canvas::blend, which clips to the picture, so the shapes and the text need
 * no bounds of their own. Font supplies glyph masks; when no font file can be used the text calls
 * do nothing and the shapes are still drawn.
 */
#include "game/ai/BalanceChart.h"

#include "engine/render/PngWrite.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

namespace topbin {
namespace {

struct Rgb {
    uint8_t r, g, b;
};

constexpr Rgb kBackground{24, 28, 34};
constexpr Rgb kPitch{34, 96, 50};
constexpr Rgb kMouth{24, 70, 38};
constexpr Rgb kFrame{240, 240, 240};
constexpr Rgb kText{230, 232, 236};
constexpr Rgb kDim{150, 156, 166};
constexpr Rgb kGoal{80, 220, 100};
constexpr Rgb kSave{70, 150, 255};
constexpr Rgb kMiss{240, 80, 70};
constexpr Rgb kPost{255, 210, 40};

constexpr float kPxPerMetre = 26;
constexpr float kBeside = 2.5f; ///< metres shown beyond each post
constexpr float kAbove = 1.3f;  ///< metres shown above the crossbar
constexpr int kMargin = 20, kHeader = 78, kRowLabel = 84, kColumnHeader = 26, kGap = 12;

// Debian's fonts-dejavu-core, or Liberation; without either the picture has no words.
constexpr const char* kFontFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
};

/// ASCII glyphs baked at one size.
class Font {
public:
    // Tries the files in order and stops at the first that bakes. stbtt_BakeFontBitmap returns a
    // positive number only when all 95 glyphs, codes 32 to 126, fit the bitmap, so a partly baked
    // font is not accepted. The bitmap is cleared before each try, so nothing of a failed one
    // remains.
    explicit Font(float pixels) : pixels_(pixels) {
        for (const char* file : kFontFiles) {
            std::ifstream in(file, std::ios::binary);
            if (!in) continue;
            std::string ttf((std::istreambuf_iterator<char>(in)), {});
            bitmap_.assign(size_t(kSide) * kSide, 0);
            if (stbtt_BakeFontBitmap(reinterpret_cast<const unsigned char*>(ttf.data()), 0, pixels,
                                     bitmap_.data(), kSide, kSide, 32, 95, glyphs_) > 0) {
                ok_ = true;
                return;
            }
        }
    }
    bool ok() const { return ok_; }
    float pixels() const { return pixels_; }
    const stbtt_bakedchar* glyphs() const { return glyphs_; }
    const std::vector<uint8_t>& bitmap() const { return bitmap_; }
    static constexpr int kSide = 512;

private:
    float pixels_;
    bool ok_ = false;
    std::vector<uint8_t> bitmap_;
    stbtt_bakedchar glyphs_[95]{};
};

class Canvas {
public:
    // The buffer starts at 255 in every byte, which makes the picture opaque; blend writes only
    // the three colour bytes, so alpha stays 255.
    Canvas(int w, int h) : w_(w), h_(h), px_(size_t(w) * size_t(h) * 4, 255) {
        fillRect(0, 0, w, h, kBackground);
    }

    // Moves each channel towards `c` by the fraction `a`: from 24 to 240 at 0.5 gives 24 + 216 *
    // 0.5 = 132. Pixels outside the canvas are ignored.
    void blend(int x, int y, Rgb c, float a = 1) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_ || a <= 0) return;
        uint8_t* p = &px_[(size_t(y) * size_t(w_) + size_t(x)) * 4];
        a = std::min(a, 1.0f);
        p[0] = uint8_t(p[0] + (c.r - p[0]) * a);
        p[1] = uint8_t(p[1] + (c.g - p[1]) * a);
        p[2] = uint8_t(p[2] + (c.b - p[2]) * a);
    }
    void fillRect(int x0, int y0, int x1, int y1, Rgb c) {
        // The right and bottom limits are exclusive, so rectangles that share an edge value meet
        // without overlapping.
        for (int y = std::max(0, y0); y < std::min(h_, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(w_, x1); ++x)
                blend(x, y, c);
    }
    /// A disc (ring > 0: only a ring that wide), edges smoothed over a pixel.
    void disc(float cx, float cy, float r, Rgb c, float ring = 0, float alpha = 1) {
        for (int y = int(cy - r - 1); y <= int(cy + r + 1); ++y)
            for (int x = int(cx - r - 1); x <= int(cx + r + 1); ++x) {
                // Distance is taken from the pixel's centre, hence the half. Coverage falls from 1
                // to 0 over one pixel around the radius: for r = 4, a distance of 3.5 gives 1, 4
                // gives 0.5 and 4.5 gives 0.
                const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
                float a = std::clamp(r + 0.5f - d, 0.0f, 1.0f);
                // The inner edge fades the same way: with r = 6 and ring = 2, a distance of 4
                // gives 0.5 and 3.5 gives 0, so the middle stays open.
                if (ring > 0) a = std::min(a, std::clamp(d - (r - ring) + 0.5f, 0.0f, 1.0f));
                blend(x, y, c, a * alpha);
            }
    }
    /// Text with its baseline at y; returns the pen's x after it.
    float text(const Font& f, float x, float y, const std::string& s, Rgb c) {
        if (!f.ok()) return x;
        for (char ch : s) {
            // Bytes outside the baked range are dropped, which also keeps the glyph index within 0
            // to 94. A UTF-8 character beyond ASCII therefore leaves no mark and no gap.
            if (ch < 32 || ch > 126) continue;
            stbtt_aligned_quad q;
            // Advances x by the glyph's width and returns a quad aligned to whole pixels. Its s0
            // and t0 are fractions of the bitmap, so multiplying by kSide gives back the texel,
            // and each glyph pixel is copied one to one as the blend's alpha.
            stbtt_GetBakedQuad(f.glyphs(), Font::kSide, Font::kSide, ch - 32, &x, &y, &q, 1);
            const int sx0 = int(std::lround(q.s0 * Font::kSide)), sy0 = int(std::lround(q.t0 * Font::kSide));
            for (int gy = 0; gy < int(q.y1 - q.y0); ++gy)
                for (int gx = 0; gx < int(q.x1 - q.x0); ++gx)
                    blend(int(q.x0) + gx, int(q.y0) + gy, c,
                          f.bitmap()[size_t(sy0 + gy) * Font::kSide + size_t(sx0 + gx)] / 255.0f);
        }
        return x;
    }
    // Skips the same characters as text does; otherwise centred labels would drift from the
    // middle.
    float textWidth(const Font& f, const std::string& s) const {
        if (!f.ok()) return 0;
        float x = 0;
        for (char ch : s)
            if (ch >= 32 && ch <= 126) x += f.glyphs()[ch - 32].xadvance;
        return x;
    }
    std::vector<uint8_t>& pixels() { return px_; }

private:
    int w_, h_;
    std::vector<uint8_t> px_;
};

Rgb colourOf(ShotOutcome o) {
    return o == ShotOutcome::Goal ? kGoal : o == ShotOutcome::Save ? kSave : kMiss;
}

std::string difficultyLabel(float d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "difficulty %g", double(d));
    return buf;
}

// Percentages are of all the cell's shots, including those with no dot: 3 goals and 5 saves in 10
// read "goals 30%  saves 50%", and the misses are the rest. An empty cell divides by 1 and shows
// zeros.
std::string rates(const ChartCell& c) {
    int goals = 0, saves = 0;
    for (const LabShot& s : c.shots)
        goals += s.outcome == ShotOutcome::Goal, saves += s.outcome == ShotOutcome::Save;
    const double n = c.shots.empty() ? 1 : double(c.shots.size());
    char buf[48];
    std::snprintf(buf, sizeof buf, "goals %.0f%%  saves %.0f%%", 100 * goals / n, 100 * saves / n);
    return buf;
}

} // namespace

// The axes come from the cells themselves, in any order. A level and difficulty pair without a
// cell leaves its place as bare background, and a repeated pair is painted over the earlier one.
std::vector<uint8_t> drawEndpoints(const std::vector<ChartCell>& cells, const GoalMouth& mouth,
                                   const std::string& title, int& width, int& height) {
    std::vector<int> levels;
    std::vector<float> difficulties;
    for (const ChartCell& c : cells) {
        if (std::find(levels.begin(), levels.end(), c.level) == levels.end()) levels.push_back(c.level);
        if (std::find(difficulties.begin(), difficulties.end(), c.difficulty) == difficulties.end())
            difficulties.push_back(c.difficulty);
    }
    std::sort(levels.begin(), levels.end());
    std::sort(difficulties.begin(), difficulties.end());

    const float xMin = mouth.left - kBeside, xMax = mouth.right + kBeside, yMax = mouth.top + kAbove;
    const int panelW = int(std::ceil((xMax - xMin) * kPxPerMetre)),
              panelH = int(std::ceil(yMax * kPxPerMetre));
    // n panels have n - 1 gaps, hence the kGap taken off. With a mouth 7.32 m wide a panel is
    // ceil(12.32 * 26) = 321 pixels, so four columns give 40 + 84 + 4 * 333 - 12 = 1444.
    width = kMargin * 2 + kRowLabel + int(difficulties.size()) * (panelW + kGap) - kGap;
    height = kMargin * 2 + kHeader + kColumnHeader + int(levels.size()) * (panelH + kGap) - kGap;
    // Leaves room for the title and legend when there are few columns, and keeps a usable size
    // when `cells` is empty.
    width = std::max(width, 900);
    Canvas canvas(width, height);
    const Font big(22), small(15);

    // Title and legend.
    canvas.text(big, kMargin, kMargin + 20, title, kText);
    float x = kMargin;
    const float legendY = kMargin + 52;
    for (auto [colour, label, ring] :
         {std::tuple{kGoal, "goal", false}, std::tuple{kSave, "save (keeper touched it)", false},
          std::tuple{kMiss, "miss", false}, std::tuple{kPost, "touched a post or the bar", true}}) {
        canvas.disc(x + 6, legendY - 5, ring ? 6.0f : 4.0f, colour, ring ? 2.0f : 0.0f);
        // Each entry starts where the last one's text ended, so the legend follows the real text
        // widths.
        x = canvas.text(small, x + 16, legendY, label, kText) + 22;
    }
    canvas.text(small, x, legendY,
                "seen from the pitch; a saved shot where it was heading; dots on an edge lie beyond it",
                kDim);

    const int top = kMargin + kHeader + kColumnHeader;
    for (size_t col = 0; col < difficulties.size(); ++col) {
        const int px = kMargin + kRowLabel + int(col) * (panelW + kGap);
        const std::string label = difficultyLabel(difficulties[col]);
        canvas.text(small, px + (panelW - canvas.textWidth(small, label)) / 2, top - 9, label, kText);
    }
    for (size_t row = 0; row < levels.size(); ++row) {
        const int py = top + int(row) * (panelH + kGap);
        canvas.text(small, kMargin, py + panelH / 2 + 5, "level " + std::to_string(levels[row]), kText);
    }

    for (const ChartCell& c : cells) {
        // The exact float comparison is sound here, because the list was filled from these same
        // values with the same test.
        const size_t col =
            size_t(std::find(difficulties.begin(), difficulties.end(), c.difficulty) - difficulties.begin());
        const size_t row = size_t(std::find(levels.begin(), levels.end(), c.level) - levels.begin());
        const int px = kMargin + kRowLabel + int(col) * (panelW + kGap);
        const int py = top + int(row) * (panelH + kGap);
        // Metres on the goal-line plane to pixels; the panel's bottom edge is the pitch.
        auto toX = [&](float m) { return px + (m - xMin) * kPxPerMetre; };
        // Height grows upwards but rows grow downwards, so y is flipped. With a panel 98 pixels
        // high, a crossbar at 2.44 m lies 98 - 63.44 = 34.56 pixels below the panel's top.
        auto toY = [&](float m) { return py + panelH - m * kPxPerMetre; };
        canvas.fillRect(px, py, px + panelW, py + panelH, kPitch);
        canvas.fillRect(int(toX(mouth.left)), int(toY(mouth.top)), int(toX(mouth.right)), py + panelH,
                        kMouth);
        // The frame is painted outside the mouth's limits, so the dark area keeps the true inner
        // size of the goal.
        const int bar = 3;
        canvas.fillRect(int(toX(mouth.left)) - bar, int(toY(mouth.top)) - bar, int(toX(mouth.left)),
                        py + panelH, kFrame);
        canvas.fillRect(int(toX(mouth.right)), int(toY(mouth.top)) - bar, int(toX(mouth.right)) + bar,
                        py + panelH, kFrame);
        canvas.fillRect(int(toX(mouth.left)) - bar, int(toY(mouth.top)) - bar, int(toX(mouth.right)) + bar,
                        int(toY(mouth.top)), kFrame);
        for (const LabShot& s : c.shots) {
            // Without onTarget the crossing is only its default value, and a dot would appear at a
            // place the ball never went; the shot still counts in the rates.
            if (!s.onTarget) continue;
            // Three pixels inside the edge keep the 2.6 pixel dot within its own panel.
            const float sx = std::clamp(toX(s.crossing.x), float(px) + 3, float(px + panelW) - 3);
            const float sy = std::clamp(toY(s.crossing.y), float(py) + 3, float(py + panelH) - 3);
            canvas.disc(sx, sy, 2.6f, colourOf(s.outcome), 0, 0.9f);
            if (s.post) canvas.disc(sx, sy, 5.0f, kPost, 1.6f);
        }
        // Written after the dots so that they cannot cover the figures.
        canvas.text(small, px + 5, py + 16, rates(c), kText);
    }
    // pixels() returns a reference, so without the move the whole buffer would be copied.
    return std::move(canvas.pixels());
}

Status writeEndpointsPng(const std::string& path, const std::vector<ChartCell>& cells, const GoalMouth& mouth,
                         const std::string& title) {
    int w = 0, h = 0;
    // A separate statement, because w and h must be filled in before writePng is given them;
    // argument order inside one call is not fixed.
    std::vector<uint8_t> px = drawEndpoints(cells, mouth, title, w, h);
    return writePng(path, w, h, px, "picture");
}

} // namespace topbin
