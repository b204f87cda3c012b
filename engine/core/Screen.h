#pragma once
// The screen (window) size in pixels and its orientation; one per engine, sized by the window.

#include <string_view>

namespace topbin {

enum class ScreenOrientation { Portrait, LandscapeLeft };

class Screen {
public:
    Screen(int width = 540, int height = 960) : width_(width), height_(height) {}
    int width() const { return width_; }
    int height() const { return height_; }
    /// Portrait when the screen is narrower than it is high.
    ScreenOrientation orientation() const {
        return width_ < height_ ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft;
    }
    static std::string_view orientationName(ScreenOrientation o) {
        return o == ScreenOrientation::Portrait ? "Portrait" : "LandscapeLeft";
    }
    void setSize(int w, int h) { width_ = w, height_ = h; }
    /// The graphics quality level: 0 Low, 1 Medium (the start), 2 High (engine/render/Quality.h).
    int qualityLevel() const { return quality_; }
    void setQualityLevel(int q) { quality_ = q < 0 ? 0 : q > 2 ? 2 : q; }

private:
    int width_, height_, quality_ = 1;
};

} // namespace topbin
