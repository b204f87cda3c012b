#pragma once
// A fresh engine with the real "GamePlay" scene loaded headless, an in-memory store and a
// recording of the log; frames step at a fixed 1/60 s.

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/AdServices.h"
#include "engine/ui/TextLabel.h"
#include "game/GameComponents.h"
#include "game/common/PrefKeys.h"
#include "game/keeper/GoalKeeper.h"
#include "game/shot/CameraManager.h"
#include "game/shot/Shoot.h"

#include "../support/Take.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace topbin::test {

class GameScene : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    void SetUp() override {
        registerGameComponents();
        Random::seed(1);
        Log::setEcho(false);
        Log::beginCapture();
    }
    void TearDown() override {
        engine_.reset();
        Log::endCapture();
        Log::setEcho(true);
    }

    /// A new engine on a screen of that size (the default one's: none given), with the test's
    /// adverts and its store; no scene yet.
    void startEngine(Vec2 screen = {}) {
        engine_.reset();
        engine_ = screen == Vec2(0) ? std::make_unique<Engine>()
                                    : std::make_unique<Engine>(EngineConfig{int(screen.x), int(screen.y)});
        engine_->ads().configure(adverts);
        // One store for the whole test, as a player's progress outlives a scene load.
        engine_->prefs().install(store_.get());
    }
    /// Loads the scene with "mode" set first; the scene's starts run in the first frame.
    void load(const std::string& mode = "", const std::string& scene = "GamePlay") {
        startEngine();
        if (!mode.empty()) engine_->prefs().setString(keys::kMode, mode);
        std::string error;
        ASSERT_TRUE(take(engine_->scenes().loadNow(scene), error)) << error;
    }
    /// A new turn at a given spot, as the turn driver prepares it: ball, then camera and keeper.
    void prepare(float x, float z) {
        Shoot::share->reset(x, z);
        CameraManager::share->reset();
        GoalKeeper::share->reset();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine_->frame(kFrame);
    }
    /// Takes the keeper off the pitch, for tests about the net and the judge.
    void keeperAside() { GoalKeeper::share->gameObject().setActive(false); }
    void script(const char* json) {
        std::string error;
        auto src = take(ScriptedInput::parseText(json), error);
        ASSERT_TRUE(src) << error;
        engine_->input().setSource(std::move(src));
    }
    double now() const { return engine_->time().realTimeAsDouble(); }
    /// Steps frames until the game clock reaches `t`.
    void until(double t) {
        while (now() < t)
            frames(1);
    }
    /// Clicks the elements in order, 0.1 s apart, as a player would, and lets them all happen.
    void clicks(const std::vector<std::string>& paths) {
        const double t0 = now() + 0.05;
        std::string json = "[";
        for (size_t i = 0; i < paths.size(); ++i)
            json += std::string(i ? "," : "") + R"({"t": )" + toText(t0 + 0.1 * double(i)) +
                    R"(, "click": ")" + paths[i] + "\"}";
        script((json + "]").c_str());
        until(t0 + 0.1 * double(paths.size()) + 0.05);
    }
    /// Showing on the screen: set to show, and so is everything it is on.
    bool shown(const std::string& path) {
        SceneObject* o = engine_->find(path);
        EXPECT_TRUE(o) << "no object " << path;
        return o && o->activeInHierarchy();
    }
    /// Set to show, whether or not the panel it is on is showing.
    bool on(const std::string& path) {
        SceneObject* o = engine_->find(path);
        EXPECT_TRUE(o) << "no object " << path;
        return o && o->activeSelf();
    }
    std::string text(const std::string& path) {
        SceneObject* o = engine_->find(path);
        TextLabel* t = o ? o->getComponent<TextLabel>() : nullptr;
        EXPECT_TRUE(t) << "no label " << path;
        return t ? t->text : "";
    }
    int get(std::string_view key) { return engine_->prefs().getInt(key); }
    bool logged(const std::string& text) const {
        const auto& lines = Log::captured();
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }
    int loggedCount(const std::string& text) const {
        const auto& lines = Log::captured();
        return int(std::count(lines.begin(), lines.end(), text));
    }

    /// The advertising services' behaviour: by default no advert fills, so that none covers the
    /// scene; the advertising tests script their own.
    static AdServiceSettings noAdverts() {
        AdServiceSettings s;
        s.fillRate = 0;
        s.errorRate = 0;
        return s;
    }
    AdServiceSettings adverts = noAdverts();
    std::unique_ptr<PrefsStore> store_ = PrefsStore::inMemory();
    std::unique_ptr<Engine> engine_;
};

} // namespace topbin::test
