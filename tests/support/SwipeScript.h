#pragma once
// A scripted swipe as a timeline of pointer events (the --input format), for tests and benchmarks.

#include <cstdio>
#include <string>
#include <utility>

namespace topbin::test {

/// A kick from the bottom of the screen to (x, y); a bend is a second touch in flight whose
/// release lands `bend` pixels sideways of where it was last held.
inline std::string swipeScript(float x, float y, float bend) {
    char buf[1024];
    auto at = [&](float f) { return std::pair(270 + (x - 270) * f, 120 + (y - 120) * f); };
    auto [x1, y1] = at(0.3f);
    auto [x2, y2] = at(0.6f);
    auto [x3, y3] = at(0.85f);
    std::snprintf(buf, sizeof buf,
                  R"([{"t":0.1,"pointer":"down","x":270,"y":120},{"t":0.13,"pointer":"move","x":%g,"y":%g},)"
                  R"({"t":0.16,"pointer":"move","x":%g,"y":%g},{"t":0.19,"pointer":"move","x":%g,"y":%g},)"
                  R"({"t":0.22,"pointer":"up","x":%g,"y":%g})",
                  x1, y1, x2, y2, x3, y3, x, y);
    std::string s = buf;
    if (bend != 0) {
        float side = bend > 0 ? 1.0f : -1.0f;
        std::snprintf(
            buf, sizeof buf,
            R"(,{"t":0.6,"pointer":"down","x":270,"y":400},{"t":0.65,"pointer":"move","x":%g,"y":420},)"
            R"({"t":0.7,"pointer":"move","x":%g,"y":440},{"t":0.75,"pointer":"move","x":%g,"y":460},)"
            R"({"t":0.8,"pointer":"up","x":%g,"y":460})",
            270 + side * 40, 270 + side * 80, 270 + side * 120, 270 + side * 120 + bend);
        s += buf;
    }
    return s + "]";
}

} // namespace topbin::test
