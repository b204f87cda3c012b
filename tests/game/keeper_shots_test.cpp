// Scripted swipes at the keeper through the real "GamePlay" scene: who scores, who saves, at the
// easiest, the default and the hardest automatic level.

#include "../support/SwipeScript.h"
#include "GameSceneFixture.h"

#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "game/keeper/GoalDetermine.h"
#include "game/keeper/GoalKeeperLevel.h"
#include "game/shot/Shoot.h"

namespace topbin::test {
namespace {

enum Outcome { Goal, Save };

struct Shot {
    const char* name;
    float spotX;        ///< the ball's spot, 20 m out
    float x, y, bend;   ///< the swipe
    Outcome atLevel[3]; ///< levels 0, 2, 12
};

constexpr int kLevels[3] = {0, 2, 12};

class KeeperShotsTest : public GameScene {};

TEST_F(KeeperShotsTest, EachLevelSavesWhatItShouldAndIsBeatenByTheRest) {
    const Shot shots[] = {
        {"centre low", 0, 270, 380, 0, {Save, Save, Save}},
        {"centre high", 0, 270, 515, 0, {Goal, Save, Save}},
        {"near post low", 4, 355, 360, 0, {Goal, Save, Save}},
        {"far corner, waist high", 4, 140, 450, 0, {Goal, Goal, Save}},
        {"far top corner", 4, 120, 525, 0, {Goal, Goal, Goal}},
        {"near post low, bent away from the keeper", 4, 300, 360, 150, {Goal, Goal, Goal}},
        {"far top corner, bent in", 4, 230, 525, -300, {Goal, Goal, Goal}},
    };
    for (const Shot& shot : shots)
        for (int li = 0; li < 3; ++li) {
            SCOPED_TRACE(std::string(shot.name) + " at level " + std::to_string(kLevels[li]));
            load("practice");
            frames(2); // the turn driver applies its own level at the end of the first frame
            GoalKeeperLevel::share->setLevel(kLevels[li]);
            prepare(shot.spotX, -20);
            script(swipeScript(shot.x, shot.y, shot.bend).c_str());
            int results = 0, touches = 0;
            bool goal = false;
            Subscription listen1 =
                GoalDetermine::EventFinishShoot.subscribe([&](bool g, Area) { ++results, goal = g; });
            Subscription listen2 = GoalKeeper::EventBallHitGK.subscribe([&] { ++touches; });
            for (int i = 0; i < 300 && results == 0; ++i)
                frames(1);
            listen1.reset();
            listen2.reset();
            ASSERT_EQ(results, 1);
            EXPECT_EQ(goal ? Goal : Save, shot.atLevel[li]);
            if (!goal) {
                EXPECT_EQ(touches, 1) << "a save is the keeper's, announced once";
            }
        }
}

} // namespace
} // namespace topbin::test
