#pragma once
// Where on a picture something was drawn, to the nearest cell of a grid: laying a mostly clear
// picture over the screen then blends only the cells that hold something, not every pixel.

#include <vector>

namespace topbin {

class ScreenCells {
public:
    /// A `width` x `height` picture in square cells of `cell` pixels (the last row and column may
    /// be cut short), none marked.
    ScreenCells(int width, int height, int cell);

    /// Marks every cell that the pixel box from (x0, y0) to (x1, y1) reaches into, clipped to the
    /// picture; an empty or inverted box marks nothing. Coordinates run from the top-left corner.
    void mark(float x0, float y0, float x1, float y1);
    bool any() const;

    /// A rectangle of pixels, from its top-left corner.
    struct Rect {
        int x = 0, y = 0, width = 0, height = 0;
        bool operator==(const Rect&) const = default;
    };
    /// The marked cells as few rectangles: the runs of marked cells along each row, a run taken
    /// together with the same run on the rows under it. Together they cover every marked cell
    /// once and nothing else.
    std::vector<Rect> rectangles() const;

private:
    int width_, height_, cell_, columns_, rows_;
    std::vector<bool> marked_;
};

} // namespace topbin
