#pragma once
// The screen (window) size in pixels and its orientation.

#include <string_view>

namespace topbin {

enum class ScreenOrientation { Portrait, LandscapeLeft };

class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    /// Portrait when the screen is narrower than it is high.
    static ScreenOrientation orientation() {
        return width_ < height_ ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft;
    }
    static std::string_view orientationName(ScreenOrientation o) {
        return o == ScreenOrientation::Portrait ? "Portrait" : "LandscapeLeft";
    }
    static void setSize(int w, int h) { width_ = w, height_ = h; }
    static int qualityLevel() { return quality_; }
    static void setQualityLevel(int q) { quality_ = q; }

private:
    static inline int width_ = 540, height_ = 960, quality_ = 0;
};

} // namespace topbin
