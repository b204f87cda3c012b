#pragma once
// An offscreen picture the size of the window, held premultiplied by alpha, that is drawn into now
// and then and laid over the window's framebuffer every frame with one blended quad. The UI keeps
// its picture here while its draw lists stay the same: a software rasterizer then shades one
// full-screen blend a frame instead of one for each translucent layer. Needs a current GL context;
// release() before the context goes.

#include <cstdint>

namespace topbin {

class OverlayTarget {
public:
    OverlayTarget() = default;
    ~OverlayTarget(); ///< leaks nothing only while the context is current; call release() first
    OverlayTarget(const OverlayTarget&) = delete;
    OverlayTarget& operator=(const OverlayTarget&) = delete;

    /// Makes the picture `width` x `height` (kept when it already is), binds it for drawing,
    /// clears it to transparent and sets the viewport; false when the driver refuses the buffer.
    /// end() puts back the framebuffer and viewport bound before.
    bool begin(int width, int height);
    void end();
    /// Blends the picture over the bound framebuffer, pixel for pixel from its bottom-left corner
    /// (colour + under * (1 - alpha)); GL state is left as it was found.
    void composite();
    bool ready() const { return fbo_ != 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    /// Frees the GL objects; the next begin() asks the driver again.
    void release();

private:
    bool ensureProgram();

    unsigned fbo_ = 0, texture_ = 0, program_ = 0, vao_ = 0;
    bool refused_ = false; ///< the driver refused once: not asked again every frame
    int width_ = 0, height_ = 0;
    int lastFbo_ = 0;
    int lastViewport_[4] = {};
};

} // namespace topbin
