// The match ball wears the selected ball's skin: the real play scenes with "ball" stored first.

#include "GameSceneFixture.h"

#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TrailRenderer.h"

#include <string>

namespace topbin::test {
namespace {

class BallSkins : public GameScene {};

TEST_F(BallSkins, TheStoredBallShowsOnTheMatchBallAndAnIndexWithoutASkinShowsTheFirst) {
    struct Case {
        const char* scene;
        int stored;
        int shown;
    } cases[] = {
        {"GamePlay", 2, 2},
        {"GamePlay", 0, 0},
        {"GamePlay", 3, 3},
        {"GamePlay", 4, 0},
        {"GamePlay", -1, 0},
        // The showcase scenes leave the match flow out, so nothing selects: the ball keeps its
        // first skin.
        {"Duel", 3, 0},
        {"KeeperPractice", 1, 0},
        {"ShooterShowcase", 2, 0},
    };
    for (const Case& c : cases) {
        engine_.reset();
        engine_ = std::make_unique<Engine>();
        engine_->prefs().install(store_.get());
        engine_->prefs().setInt(keys::kBall, c.stored);
        std::string error;
        ASSERT_TRUE(take(engine_->scenes().loadNow(c.scene), error)) << error;
        frames(2);
        const std::string at = std::string(c.scene) + " ball " + std::to_string(c.stored);
        SceneObject* ball = engine_->find("BallParent/Ball");
        ASSERT_TRUE(ball) << at;
        EXPECT_TRUE(ball->activeInHierarchy()) << at;
        for (int i = 0; i < 4; ++i) {
            SceneObject* skin = engine_->find("BallParent/Ball/BallSkins/Ball" + std::to_string(i));
            ASSERT_TRUE(skin) << at;
            EXPECT_EQ(skin->activeInHierarchy(), i == c.shown) << at << ", skin " << i;
        }
        // The ball itself keeps what the judge, the shadows and the shot read.
        auto* own = ball->getComponent<MeshRenderer>();
        ASSERT_TRUE(own) << at;
        EXPECT_TRUE(own->isActiveAndEnabled()) << at;
        EXPECT_FLOAT_EQ(own->radius, 0.11f) << at;
        EXPECT_TRUE(ball->getComponent<RigidBody>()) << at;
        EXPECT_TRUE(ball->getComponent<TrailRenderer>()) << at;
        auto* skin = engine_->find("BallParent/Ball/BallSkins/Ball" + std::to_string(c.shown))
                         ->getComponent<MeshRenderer>();
        EXPECT_GT(skin->radius, own->radius) << "the skin covers the ball's own sphere";
        EXPECT_LT(skin->radius, own->radius + 0.001f) << "and no more than that";
    }
}

} // namespace
} // namespace topbin::test
