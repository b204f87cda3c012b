#pragma once
// A notice: a short message in a rounded box across the top of the screen, over every canvas, for
// a few seconds. It takes no presses, so the game goes on under it. The engine shows one when the
// saved progress cannot be written; anything else the player must hear of may use it too.

#include "engine/core/Component.h"

#include <string>

namespace topbin {

class Engine;
class TextLabel;

class Notice : public Component {
public:
    static void describe(Fields& f);
    /// Shows `text` (one line per '\n') for `seconds` of real time, on a canvas of its own that
    /// survives scene loads; a notice still showing is replaced. The text goes to the log too.
    static Notice& show(Engine& engine, const std::string& text, float seconds = kSeconds);
    /// The notice object's path, for finding it.
    static constexpr const char* kObjectName = "Notice";
    static constexpr float kSeconds = 8;

    float remaining = 0; ///< seconds of real time until it hides
    void update() override;

private:
    TextLabel* label_ = nullptr;
};

} // namespace topbin
