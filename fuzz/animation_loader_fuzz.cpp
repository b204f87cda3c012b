// Arbitrary bytes as a clip and as a controller file: the loaders must accept or refuse with one
// line, never crash. A controller's clips all resolve to one small clip.
// Seeds: tests/fixtures/animation/clips and tests/fixtures/animation/controllers.

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace topbin;
    static const ClipRef kClip = [] {
        std::string error;
        return loadClipText(
            R"({"length": 1, "tracks": [{"bone": "Hips", "keys": [{"time": 0, "euler": [0, 0, 0]}]}]})",
            "Seed", "seed.json", error);
    }();
    const ClipSource clips = [](const std::string& name, std::string& error) -> ClipRef {
        if (name == "Missing") {
            error = "no such clip";
            return nullptr;
        }
        return kClip;
    };
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (!loadClipText(text, "fuzz", "fuzz.json", error) &&
        (error.empty() || error.find('\n') != std::string::npos))
        std::abort();
    error.clear();
    if (!loadControllerText(text, "fuzz", "fuzz.json", error, clips) &&
        (error.empty() || error.find('\n') != std::string::npos))
        std::abort();
    return 0;
}
