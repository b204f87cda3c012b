// Scripted swipes at the keeper through the real "GamePlay" scene: who scores, who saves, at the
// easiest, the default and the hardest automatic level.

#include "GameSceneFixture.h"

#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "game/keeper/GoalDetermine.h"
#include "game/keeper/GoalKeeperLevel.h"
#include "game/shot/Shoot.h"

#include <cstdio>

namespace topbin::test {
namespace {

/// A kick from the bottom of the screen to (x, y); a bend is a second touch in flight whose
/// release lands `bend` pixels sideways of where it was last held.
std::string swipe(float x, float y, float bend) {
    char buf[1024];
    auto at = [&](float f) { return std::pair(270 + (x - 270) * f, 120 + (y - 120) * f); };
    auto [x1, y1] = at(0.3f);
    auto [x2, y2] = at(0.6f);
    auto [x3, y3] = at(0.85f);
    std::snprintf(buf, sizeof buf,
                  R"([{"t":0.1,"pointer":"down","x":270,"y":120},{"t":0.13,"pointer":"move","x":%g,"y":%g},)"
                  R"({"t":0.16,"pointer":"move","x":%g,"y":%g},{"t":0.19,"pointer":"move","x":%g,"y":%g},)"
                  R"({"t":0.22,"pointer":"up","x":%g,"y":%g})",
                  x1, y1, x2, y2, x3, y3, x, y);
    std::string s = buf;
    if (bend != 0) {
        float side = bend > 0 ? 1.0f : -1.0f;
        std::snprintf(buf, sizeof buf,
                      R"(,{"t":0.6,"pointer":"down","x":270,"y":400},{"t":0.65,"pointer":"move","x":%g,"y":420},)"
                      R"({"t":0.7,"pointer":"move","x":%g,"y":440},{"t":0.75,"pointer":"move","x":%g,"y":460},)"
                      R"({"t":0.8,"pointer":"up","x":%g,"y":460})",
                      270 + side * 40, 270 + side * 80, 270 + side * 120, 270 + side * 120 + bend);
        s += buf;
    }
    return s + "]";
}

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
            script(swipe(shot.x, shot.y, shot.bend).c_str());
            int results = 0, touches = 0;
            bool goal = false;
            int owner = 0;
            GoalDetermine::EventFinishShoot.add(&owner, [&](bool g, Area) { ++results, goal = g; });
            GoalKeeper::EventBallHitGK.add(&owner, [&] { ++touches; });
            for (int i = 0; i < 300 && results == 0; ++i)
                frames(1);
            GoalDetermine::EventFinishShoot.removeAll(&owner);
            GoalKeeper::EventBallHitGK.removeAll(&owner);
            ASSERT_EQ(results, 1);
            EXPECT_EQ(goal ? Goal : Save, shot.atLevel[li]);
            if (!goal) {
                EXPECT_EQ(touches, 1) << "a save is the keeper's, announced once";
            }
        }
}

} // namespace
} // namespace topbin::test
