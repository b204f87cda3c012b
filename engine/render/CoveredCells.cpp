/*
 * Cuts a textured quad into a grid and keeps the cells near which the texture has a texel with
 * nonzero alpha. Coverage first turns the alpha channel into a table of running sums, so each
 * cell's test costs a few lookups however many texels it spans. coveredCells then maps each cell's
 * uv range to texels, asks Coverage about that range, and writes the kept cells as separate quads
 * interpolated from the original corners.
 */
#include "engine/render/CoveredCells.h"

#include <algorithm>
#include <cmath>

namespace topbin {
namespace {

/// Counts of texels that are not clear, summed over every rectangle from the origin.
class Coverage {
public:
    // The table has one extra row and column of zeros, so rectangles touching the image's edge
    // need no special case. Rows must be filled in order, as each entry uses the ones before it.
    explicit Coverage(const ImageData& image) : w_(image.width), h_(image.height) {
        sum_.assign(size_t(w_ + 1) * size_t(h_ + 1), 0);
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                const int shows = image.pixels[(size_t(y) * size_t(w_) + size_t(x)) * 4 + 3] != 0;
                // The sums to the left and below both include the diagonal entry, so it is taken
                // off once. With 2, 3 and a diagonal of 1, a showing texel gives 1 + 2 + 3 - 1 =
                // 5.
                at(x + 1, y + 1) = shows + at(x, y + 1) + at(x + 1, y) - at(x, y);
            }
    }
    /// Whether a texel that shows lies in [x0, x1) x [y0, y1), coordinates wrapping round.
    bool any(long x0, long x1, long y0, long y1) const {
        for (auto [ax, bx] : spans(x0, x1, w_))
            for (auto [ay, by] : spans(y0, y1, h_))
                if (at(bx, by) - at(ax, by) - at(bx, ay) + at(ax, ay) > 0) return true;
        return false;
    }

private:
    int& at(int x, int y) { return sum_[size_t(y) * size_t(w_ + 1) + size_t(x)]; }
    int at(int x, int y) const { return sum_[size_t(y) * size_t(w_ + 1) + size_t(x)]; }
    /// [a, b) wrapped into [0, n): one or two spans.
    static std::vector<std::pair<int, int>> spans(long a, long b, int n) {
        // A range as wide as the image touches every texel, and returning here keeps the wrapped
        // part below from overlapping itself.
        if (b - a >= n) return {{0, n}};
        // The remainder of a negative number is negative, hence the second one. With n = 64, [-10,
        // 5) gives s = 54 and e = 69, so the spans are [54, 64) and [0, 5).
        long s = ((a % n) + n) % n, e = s + (b - a);
        if (e <= n) return {{int(s), int(e)}};
        return {{int(s), n}, {0, int(e - n)}};
    }

    int w_, h_;
    std::vector<int> sum_;
};

} // namespace

std::optional<Mesh> coveredCells(const Mesh& flat, const ImageData& image, const Vec4& uvTransform, int cells,
                                 int marginTexels) {
    if (flat.vertices.size() != 4 || flat.indices.size() != 6 || image.width <= 0 || image.height <= 0 ||
        image.pixels.size() < size_t(image.width) * size_t(image.height) * 4 || cells < 1)
        return std::nullopt;
    int corner[4] = {-1, -1, -1, -1}; // uv (0,0), (1,0), (1,1), (0,1)
    const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 4; ++c)
            if (flat.uv[size_t(i)] == uvs[c]) corner[c] = i;
    // Each of the four uv corners must be matched exactly by some vertex, because lerp indexes the
    // fields through corner.
    if (std::count(corner, corner + 4, -1) > 0) return std::nullopt;
    const Coverage coverage(image);
    // Texel span of uv [a, b] along one axis: scaled, offset, then widened by the margin and the
    // bilinear footprint.
    auto texels = [&](float a, float b, float scale, float offset, int size, long& lo, long& hi) {
        float ta = (a * scale + offset) * float(size), tb = (b * scale + offset) * float(size);
        // A negative scale mirrors the texture and reverses the ends.
        if (ta > tb) std::swap(ta, tb);
        // For a 1024-texel image, 64 cells, scale 1, offset 0 and margin 24, cell 1 covers texels
        // 16 to 32 and is widened to [-9, 57). The negative start is wrapped by Coverage.
        lo = long(std::floor(ta)) - marginTexels - 1;
        hi = long(std::ceil(tb)) + marginTexels + 1;
    };
    auto lerp = [&](const auto& field, float u, float v) {
        using T = std::decay_t<decltype(field[0])>;
        const T& p00 = field[size_t(corner[0])];
        const T& p10 = field[size_t(corner[1])];
        const T& p11 = field[size_t(corner[2])];
        const T& p01 = field[size_t(corner[3])];
        return (p00 * (1 - u) + p10 * u) * (1 - v) + (p01 * (1 - u) + p11 * u) * v;
    };
    // The quad's own winding: its first triangle's order of corners.
    const bool likeFlat = flat.indices[1] == uint32_t(corner[2]);
    Mesh out;
    // The whole quad's bounds are kept, even when cells at its edge are dropped.
    out.bounds = flat.bounds;
    size_t kept = 0;
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            const float u0 = float(i) / float(cells), u1 = float(i + 1) / float(cells);
            const float v0 = float(j) / float(cells), v1 = float(j + 1) / float(cells);
            long x0, x1, y0, y1;
            texels(u0, u1, uvTransform.x, uvTransform.z, image.width, x0, x1);
            texels(v0, v1, uvTransform.y, uvTransform.w, image.height, y0, y1);
            if (!coverage.any(x0, x1, y0, y1)) continue;
            ++kept;
            // Cells share no vertices, so the four added next are numbered from here.
            const uint32_t first = uint32_t(out.vertices.size());
            for (auto [u, v] : {std::pair{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}}) {
                out.vertices.push_back(lerp(flat.vertices, u, v));
                out.normals.push_back(flat.normals[size_t(corner[0])]);
                out.uv.push_back(lerp(flat.uv, u, v));
            }
            // The corners were pushed in the order (0,0), (1,0), (1,1), (0,1). A quad whose second
            // index is its (1,1) corner winds the other way round that loop, and the cells must
            // follow it to face the same side.
            if (likeFlat)
                out.indices.insert(out.indices.end(),
                                   {first, first + 2, first + 1, first, first + 3, first + 2});
            else
                out.indices.insert(out.indices.end(),
                                   {first, first + 1, first + 2, first, first + 2, first + 3});
        }
    // With every cell kept the grid would only add vertices, so the caller is told there is
    // nothing to gain. With none kept, the result is an empty mesh, not nullopt.
    if (kept == size_t(cells) * size_t(cells)) return std::nullopt;
    return out;
}

} // namespace topbin
