/*
 * Keeps one flag for each grid cell, stored row by row. mark() turns pixel boxes into cell ranges
 * and sets their flags, and rectangles() later joins the set cells into pixel boxes.
 */
#include "engine/render/ScreenCells.h"

#include <algorithm>
#include <cmath>

namespace topbin {

// Rounds up, so a width of 100 in cells of 32 gives (100 + 31) / 32 = 4 columns, the last 4 pixels
// wide. A cell size below 1 becomes 1, which keeps the division defined.
ScreenCells::ScreenCells(int width, int height, int cell)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), cell_(std::max(cell, 1)),
      columns_((width_ + cell_ - 1) / cell_), rows_((height_ + cell_ - 1) / cell_),
      marked_(size_t(columns_) * size_t(rows_), false) {}

void ScreenCells::mark(float x0, float y0, float x1, float y1) {
    x0 = std::max(x0, 0.0f), y0 = std::max(y0, 0.0f);
    x1 = std::min(x1, float(width_)), y1 = std::min(y1, float(height_));
    if (!(x1 > x0) || !(y1 > y0)) return; // also what lies wholly outside, and NaN
    // Pixel i covers [i, i + 1): a box reaches the pixels from floor(x0) up to, not including, ceil(x1).
    const float c = float(cell_);
    const int cx0 = int(std::floor(x0 / c)), cy0 = int(std::floor(y0 / c));
    const int cx1 = int(std::ceil(x1 / c)), cy1 = int(std::ceil(y1 / c));
    for (int y = cy0; y < cy1; ++y)
        for (int x = cx0; x < cx1; ++x)
            marked_[size_t(y) * size_t(columns_) + size_t(x)] = true;
}

bool ScreenCells::any() const { return std::find(marked_.begin(), marked_.end(), true) != marked_.end(); }

std::vector<ScreenCells::Rect> ScreenCells::rectangles() const {
    std::vector<Rect> out;
    // Holds indices into out, not pointers, because push_back may move the rectangles.
    std::vector<size_t> open; // rectangles of the row above, still growing downwards
    for (int y = 0; y < rows_; ++y) {
        std::vector<size_t> next;
        for (int x = 0; x < columns_;) {
            if (!marked_[size_t(y) * size_t(columns_) + size_t(x)]) {
                ++x;
                continue;
            }
            int end = x;
            while (end < columns_ && marked_[size_t(y) * size_t(columns_) + size_t(end)])
                ++end;
            const Rect run{x * cell_, y * cell_, std::min(end * cell_, width_) - x * cell_,
                           std::min((y + 1) * cell_, height_) - y * cell_};
            // A run grows a rectangle only if both its left edge and its width match. With cells
            // of 10, runs at x 0 to 20 on two rows make one box of height 20; a second run of 0 to
            // 30 starts a new box.
            auto same = std::find_if(open.begin(), open.end(), [&](size_t i) {
                return out[i].x == run.x && out[i].width == run.width;
            });
            if (same != open.end()) {
                out[*same].height += run.height;
                next.push_back(*same);
            } else {
                next.push_back(out.size());
                out.push_back(run);
            }
            x = end;
        }
        open = std::move(next);
    }
    return out;
}

} // namespace topbin
