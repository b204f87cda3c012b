#pragma once
// Driving an engine in a test: a scripted input timeline as its input, and fixed 1/60 s frames.

#include "Take.h"

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"

#include <gtest/gtest.h>

#include <string>

namespace topbin::test {

/// The timeline (JSON text) drives the engine's input from now on; a bad one fails the test.
inline void playScript(Engine& engine, const std::string& json) {
    std::string error;
    auto source = take(ScriptedInput::parseText(json), error);
    ASSERT_TRUE(source) << error;
    engine.input().setSource(std::move(source));
}

inline void runFrames(Engine& engine, int n) {
    for (int i = 0; i < n; ++i)
        engine.frame(1.0 / 60.0);
}

} // namespace topbin::test
