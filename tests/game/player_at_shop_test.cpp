// The shop kicker on a tiny scene (his spot and the bench on one line, each with the point he
// faces there) at a fixed 1/60 s step; and the real dressing room, where his clips walk him in,
// stand him, then sit him on the bench.

#include "GameSceneFixture.h"

#include "engine/animation/Animator.h"
#include "engine/core/Transform.h"
#include "engine/scene/SceneLoader.h"
#include "game/flow/PlayerAtShop.h"

#include <fstream>
#include <sstream>
#include <string>

namespace topbin::test {
namespace {

class PlayerAtShopTest : public GameScene {
protected:
    /// The fixture adopted; nothing has run yet.
    void fresh() {
        engine_.reset();
        engine_ = std::make_unique<Engine>();
        engine_->prefs().install(store_.get());
        std::ifstream file(TOPBIN_FIXTURE_DIR "/scenes/ShopKicker.json");
        std::stringstream text;
        text << file.rdbuf();
        LoadResult r = loadSceneText(engine_->assets(), text.str(), "ShopKicker.json");
        ASSERT_TRUE(r.ok()) << r.error();
        engine_->adopt(r->roots);
        kicker_ = engine_->findComponent<PlayerAtShop>();
        anim_ = engine_->find("Kicker")->getComponent<Animator>();
        ASSERT_TRUE(kicker_ && anim_);
    }
    Vec3 at() const { return kicker_->transform().position(); }
    Vec3 facing() const { return kicker_->transform().forward(); }

    PlayerAtShop* kicker_ = nullptr;
    Animator* anim_ = nullptr;
};

TEST_F(PlayerAtShopTest, WalksToHisSpotAtOneMetreASecondOfGameTimeAndStopsOnIt) {
    struct Case {
        float timeScale;
        int frames;
        float x; // start -1.01, the spot at 0
    } cases[] = {
        {1, 30, -0.51f}, {0.5f, 30, -0.76f}, {0, 30, -1.01f}, {1, 61, 0}, {1, 120, 0},
    };
    for (const Case& c : cases) {
        fresh();
        engine_->time().setTimeScale(c.timeScale);
        frames(c.frames);
        EXPECT_NEAR(at().x, c.x, 1e-4f) << c.timeScale << " x " << c.frames;
        EXPECT_NEAR(at().z, 0, 1e-5f);
        if (c.timeScale > 0) {
            EXPECT_NEAR(facing().x, 1, 1e-4f) << "he faces his stand point";
        }
    }
}

TEST_F(PlayerAtShopTest, HeStandsFromTheFrameThatStartsWithinATenthOfAMetreOfHisStandPoint) {
    // His stand point is 5 cm past the spot, 1.06 m away: frame k starts 1.06 - k/60 m from it,
    // first under 0.1 m at k = 58 (9.3 cm; the frame before ends there, so a check after the
    // step would stand him one frame early).
    fresh();
    for (int k = 0; k < 58; ++k) {
        frames(1);
        ASSERT_TRUE(anim_->getBool("isWalk")) << k;
        ASSERT_FALSE(anim_->getBool("isIdle")) << k;
    }
    frames(1);
    EXPECT_FALSE(anim_->getBool("isWalk"));
    EXPECT_TRUE(anim_->getBool("isIdle"));
    EXPECT_FALSE(anim_->getBool("isSit"));
    frames(30);
    EXPECT_FALSE(anim_->getBool("isWalk")) << "standing on his spot";
    EXPECT_NEAR(at().x, 0, 1e-5f);
    EXPECT_TRUE(kicker_->isWalkPlayer);
}

TEST_F(PlayerAtShopTest, TheWalkInClearsTheBenchAndTheBenchClearsTheWalkIn) {
    fresh();
    kicker_->isSitting = true; // both set: the walk-in runs first and wins
    frames(1);
    EXPECT_FALSE(kicker_->isSitting);
    EXPECT_TRUE(kicker_->isWalkPlayer);
    EXPECT_NEAR(at().x, -1.01f + 1.0f / 60, 1e-5f) << "one step towards his spot";

    frames(70);
    kicker_->SitDown(); // what his standing clip's last event calls
    frames(1);
    EXPECT_FALSE(kicker_->isWalkPlayer);
    EXPECT_TRUE(kicker_->isSitting);
    EXPECT_NEAR(at().x, 1.0f / 60, 1e-5f) << "one step towards the bench";
}

TEST_F(PlayerAtShopTest, OnTheBenchHeSitsFromTheFrameThatStartsWithinATenthOfAMetreOfHisSitPoint) {
    // From the spot (x = 0) to the bench (x = 2); his sit point is 8 cm in front of the bench,
    // so frame k starts sqrt((2 - k/60)^2 + 0.08^2) m from it: 10.4 cm at k = 116, 9.4 at 117.
    fresh();
    frames(70);
    kicker_->SitDown();
    for (int k = 0; k < 117; ++k) {
        frames(1);
        ASSERT_TRUE(anim_->getBool("isWalk")) << k;
        ASSERT_FALSE(anim_->getBool("isSit")) << k;
        ASSERT_NEAR(at().x, float(k + 1) / 60, 1e-4f) << k;
    }
    frames(1);
    EXPECT_FALSE(anim_->getBool("isWalk"));
    EXPECT_TRUE(anim_->getBool("isSit"));
    frames(20);
    EXPECT_NEAR(at().x, 2, 1e-5f) << "on the bench, not past it";
    EXPECT_NEAR(facing().z, -1, 1e-4f) << "turned to face his sit point, his back to the bench";
    EXPECT_TRUE(anim_->getBool("isSit"));
}

// The dressing room as the shop shows it: his scene values send him in, his idle clip's
// SitDown event sends him on to the bench.
TEST_F(PlayerAtShopTest, InTheDressingRoomHeWalksInLooksRoundThenSitsOnTheBench) {
    engine_.reset();
    engine_ = std::make_unique<Engine>();
    engine_->prefs().install(store_.get());
    std::string error;
    ASSERT_TRUE(take(engine_->scenes().loadNow("ShopRoomView"), error)) << error;
    frames(1);
    ASSERT_TRUE(PlayerAtShop::instance);
    PlayerAtShop& k = *PlayerAtShop::instance;
    Animator* anim = k.gameObject().getComponent<Animator>();
    ASSERT_TRUE(anim);
    const Vec3 spot = engine_->find("DressingRoom/ShopKickerPoints/WalkPos")->transform().position();
    const Vec3 bench = engine_->find("DressingRoom/ShopKickerPoints/SittingPos")->transform().position();
    EXPECT_EQ(anim->nextStateName(), "walk") << "on his way in from the first frame";

    // In at the door, then standing on his spot until the end of one look round (4 s).
    int stoodAt = -1, leftAt = -1, satAt = -1;
    for (int f = 1; f < 60 * 15; ++f) {
        frames(1);
        if (stoodAt < 0 && anim->getBool("isIdle")) stoodAt = f;
        if (leftAt < 0 && k.isSitting) leftAt = f;
        if (satAt < 0 && anim->getBool("isSit")) satAt = f;
        if (stoodAt > 0 && leftAt < 0) {
            ASSERT_LT(magnitude(k.transform().position() - spot), 0.1f) << f;
        }
    }
    ASSERT_GT(stoodAt, 0);
    ASSERT_GT(leftAt, stoodAt);
    EXPECT_NEAR(float(leftAt - stoodAt) / 60, 4, 0.5f) << "one look round the room";
    ASSERT_GT(satAt, leftAt);
    EXPECT_FALSE(k.isWalkPlayer);
    EXPECT_LT(magnitude(k.transform().position() - bench), 1e-3f);
    EXPECT_EQ(anim->currentStateName(), "sitting");
    EXPECT_FALSE(anim->getBool("isWalk"));
}

} // namespace
} // namespace topbin::test
