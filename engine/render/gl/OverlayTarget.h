#pragma once
// An offscreen picture the size of the window, held premultiplied by alpha, that is drawn into now
// and then and laid over the window's framebuffer every frame. The UI keeps its picture here while
// its draw lists stay the same: a software rasterizer then shades one blend a frame instead of one
// for each translucent layer, and only where the picture holds something (setCovered). Needs a
// current GL context; release() before the context goes.

#include "engine/render/ScreenCells.h"

#include <cstdint>
#include <vector>

namespace topbin {

class OverlayTarget {
public:
    OverlayTarget() = default;
    ~OverlayTarget(); ///< leaks nothing only while the context is current; call release() first
    OverlayTarget(const OverlayTarget&) = delete;
    OverlayTarget& operator=(const OverlayTarget&) = delete;

    /// Makes the picture `width` x `height` (kept when it already is), binds it for drawing,
    /// clears it to transparent and sets the viewport; false when the driver refuses the buffer.
    /// end() puts back the framebuffer and viewport bound before. The new picture is laid over
    /// whole until setCovered says where it holds something.
    bool begin(int width, int height);
    void end();
    /// Where the picture drawn since begin() is not clear: the rectangles (pixels from its top-left
    /// corner) outside which composite() leaves the framebuffer alone.
    void setCovered(std::vector<ScreenCells::Rect> covered);
    /// Blends the picture over the bound framebuffer, pixel for pixel from its bottom-left corner
    /// (colour + under * (1 - alpha)), within what it covers; GL state is left as it was found.
    void composite();
    bool ready() const { return fbo_ != 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    /// Frees the GL objects; the next begin() asks the driver again.
    void release();

private:
    bool ensureProgram();

    /// Uploads the covered rectangles as triangles, when they changed.
    void uploadCovered();

    unsigned fbo_ = 0, texture_ = 0, program_ = 0, vao_ = 0, vbo_ = 0;
    int sizeUniform_ = -1;
    std::vector<ScreenCells::Rect> covered_;
    bool wholeCovered_ = true, coveredDirty_ = true;
    int coveredVertices_ = 0;
    bool refused_ = false; ///< the driver refused once: not asked again every frame
    int width_ = 0, height_ = 0;
    int lastFbo_ = 0;
    int lastViewport_[4] = {};
};

} // namespace topbin
