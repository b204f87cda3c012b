// Feeds arbitrary bytes to the pointer timeline reader, and plays whatever it accepts.

#include "engine/core/FieldJson.h"
#include "engine/input/InputSource.h"
#include "engine/input/ScriptedInput.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto json = nlohmann::json::parse(data, data + size, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) return 0;
    std::string error;
    auto input = topbin::ScriptedInput::parse(topbin::JsonIn(json), error);
    if (!input) {
        if (error.empty() || error.find('\n') != std::string::npos) __builtin_trap(); // one line, always
        return 0;
    }
    topbin::InputState state;
    double t = 0;
    size_t frames = 0;
    while (input->remaining() > 0) {
        const auto& due = input->steps()[input->steps().size() - input->remaining()];
        t = std::max(t + 1.0 / 60.0, due.t);
        state.beginFrame();
        input->poll(t, state);
        state.endFrame();
        if (state.pointerPressed() && (!state.pointerHeld() || state.pointerReleased())) __builtin_trap();
        // A frame always takes the event that is due, so the timeline drains.
        if (++frames > input->steps().size()) __builtin_trap();
    }
    return 0;
}
