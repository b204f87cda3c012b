#pragma once
// The UI's picture kept between frames. Menus and the match's panels draw the same lists frame
// after frame; drawing each translucent layer anew costs a software rasterizer a full-screen blend
// apiece. So the frame's ImGui draw data is compared with the last frame's (every vertex, index,
// command, clip rectangle and texture), and while it stays the same the picture drawn earlier into
// an offscreen target is laid over the 3D picture with one blend, only where it holds something.
// Any change draws it again; a UI that changes frame after frame (an animation) is drawn straight
// to the screen, as without this.

#include "engine/render/gl/OverlayTarget.h"

#include <cstdint>
#include <vector>

struct ImDrawData;

namespace topbin {

class RetainedUi {
public:
    /// How the frames went since the start: laid over from the kept picture, drawn into it anew,
    /// or drawn straight to the screen.
    struct Counts {
        uint64_t reused = 0, redrawn = 0, direct = 0;
    };

    /// Draws `data` with ImGui's OpenGL 3 backend into the bound framebuffer, through the kept
    /// picture when it is on (the default).
    void draw(ImDrawData& data);
    /// Off: every frame is drawn straight to the screen, and the kept picture is dropped.
    void setEnabled(bool on);
    bool enabled() const { return enabled_; }
    const Counts& counts() const { return counts_; }
    /// Frees the GL objects; call while the context is current.
    void release();

private:
    /// Whether `data` is the same as the last frame's; the last frame's becomes `data`.
    bool sameAsLast(const ImDrawData& data);

    OverlayTarget target_;
    std::vector<unsigned char> last_, current_;
    bool enabled_ = true;
    bool kept_ = false;        ///< target_ holds the last frame's picture
    bool changedLast_ = false; ///< the last frame's lists differed from the frame's before
    Counts counts_;
};

} // namespace topbin
