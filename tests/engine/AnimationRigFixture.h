#pragma once
// The five-bone rig of tests/fixtures/animation loaded into a fresh engine, with the fixture
// folder as the asset root. A test registers its own probe components before SetUp.

#include "../support/ScopedEnv.h"

#include "engine/Engine.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneLoader.h"

#include <gtest/gtest.h>

#include <optional>

namespace topbin::test {

class AnimationRigFixture : public ::testing::Test {
protected:
    void SetUp() override {
        assets_.emplace("TOPBIN_ASSETS", TOPBIN_FIXTURE_DIR);
        Log::setEcho(false);
        engine_.emplace();
        LoadResult r = loadSceneFile(engine_->assets(), "animation/Rig.json");
        ASSERT_TRUE(r.ok()) << r.error();
        engine_->adopt(r->roots);
        keeper_ = engine_->find("Keeper");
        animator_ = keeper_->getComponent<Animator>();
    }
    void TearDown() override {
        engine_.reset();
        Log::setEcho(true);
        assets_.reset();
    }

    std::optional<ScopedEnv> assets_;
    std::optional<Engine> engine_;
    SceneObject* keeper_ = nullptr;
    Animator* animator_ = nullptr;
};

} // namespace topbin::test
