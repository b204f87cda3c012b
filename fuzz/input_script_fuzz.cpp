// Feeds arbitrary bytes to the input timeline reader, and plays whatever it accepts.

#include "OneLine.h"
#include "engine/input/InputSource.h"
#include "engine/input/ScriptedInput.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Through the reader a file takes, so that its syntax errors are held to one line too.
    auto parsed =
        topbin::ScriptedInput::parseText(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!parsed) {
        if (!topbin::fuzz::isOneLineRefusal(parsed.status())) __builtin_trap();
        return 0;
    }
    auto& input = *parsed;
    topbin::InputState state;
    double t = 0;
    size_t frames = 0;
    while (input->remaining() > 0) {
        t = std::max(t + 1.0 / 60.0, input->nextDue());
        state.beginFrame();
        input->poll(t, state);
        state.endFrame();
        if (state.pointerPressed() && (!state.pointerHeld() || state.pointerReleased())) __builtin_trap();
        // A frame always takes the event that is due, so the timeline drains; a click or key is
        // two events (without a UI a click is none).
        if (++frames > 2 * input->steps().size()) __builtin_trap();
    }
    return 0;
}
