// Arbitrary bytes as a clip and as a controller file: the loaders must accept or refuse with one
// line, never crash. A controller's clips all resolve to one small clip.
// Seeds: tests/fixtures/animation/clips and tests/fixtures/animation/controllers.

#include "OneLine.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"
#include "engine/resources/Assets.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace topbin;
    static const ClipRef kClip = *loadClipText(
        R"({"length": 1, "tracks": [{"bone": "Hips", "keys": [{"time": 0, "euler": [0, 0, 0]}]}]})", "Seed",
        "seed.json");
    const ClipSource clips = [](const std::string& name) -> Result<ClipRef> {
        if (name == "Missing") return Status::failure("no such clip");
        return kClip;
    };
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto oneLine = [](const Status& s) { return fuzz::isOneLineRefusal(s); };
    Log::setEcho(false);
    Log::beginCapture();
    if (!oneLine(loadClipText(text, "fuzz", "fuzz.json").status())) std::abort();
    Assets assets; // a controller that extends another reads it from the assets folder
    if (!oneLine(loadControllerText(assets, text, "fuzz", "fuzz.json", clips).status())) std::abort();
    if (!fuzz::logLinesAreOneLine()) std::abort();
    return 0;
}
