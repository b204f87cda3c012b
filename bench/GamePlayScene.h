#pragma once
// The real "GamePlay" scene loaded headless for a benchmark: practice mode, an in-memory store,
// no log echo, and its first frame run.

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "game/GameComponents.h"
#include "game/common/PrefKeys.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace topbin::bench {

inline std::unique_ptr<Engine> loadGamePlayScene(int frames = 1) {
    registerGameComponents();
    Log::setEcho(false);
    auto engine = std::make_unique<Engine>();
    engine->prefs().setString(keys::kMode, "practice");
    if (Status loaded = engine->scenes().loadNow("GamePlay"); !loaded) {
        std::fprintf(stderr, "%s\n", loaded.error().c_str());
        std::exit(1);
    }
    for (int i = 0; i < frames; ++i)
        engine->frame(1.0 / 60.0);
    return engine;
}

} // namespace topbin::bench
