// The balance lab's pieces: the shot watch in the real scene (a ball moved through a body or into
// the goal by the side is caught, a ball that goes in through the mouth is not), the table's two
// checks on made-up tables, its CSV and its seeds.

#include "GameSceneFixture.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/RigidBody.h"
#include "game/ai/BalanceLab.h"
#include "game/ai/ShotWatch.h"
#include "game/keeper/GoalKeeper.h"
#include "game/shot/Shoot.h"

#include <algorithm>
#include <string>
#include <vector>

namespace topbin::test {
namespace {

class ShotWatchTest : public GameScene {
protected:
    void SetUp() override {
        GameScene::SetUp();
        load("practice");
        frames(3);
        watch = &engine_->createObject("Watch").addComponent<ShotWatch>();
        frames(1);
        Shoot::EventShoot(); // the watch follows the ball from the kick on
    }
    /// Puts the ball at `p` with velocity `v` and runs a frame (its physics steps see the move).
    void ballTo(Vec3 p, Vec3 v = Vec3(0)) {
        RigidBody& ball = *Shoot::share->_ball;
        ball.gameObject().transform().setPosition(p);
        ball.setVelocity(v);
        frames(1);
    }
    std::vector<std::string> faultNames() const {
        std::vector<std::string> out;
        for (const ShotWatch::Fault& f : watch->faults())
            out.push_back(f.what);
        return out;
    }
    ShotWatch* watch = nullptr;
};

TEST_F(ShotWatchTest, ABallMovedThroughTheKeeperInOneStepIsAFaultNamingHisBody) {
    const Vec3 keeper = GoalKeeper::share->gameObject().transform().position();
    ballTo(Vec3(keeper.x, 1.1f, -2.5f));
    ballTo(Vec3(keeper.x, 1.1f, 1.0f));
    const std::vector<std::string> faults = faultNames();
    ASSERT_FALSE(faults.empty());
    EXPECT_EQ(faults.front().rfind("GoalKeeper/", 0), 0u) << faults.front();
    EXPECT_EQ(std::count(faults.begin(), faults.end(), "goal box"), 0) << "it came in through the mouth";
}

// Seen from a body that turns, a ball far away sweeps a long way: that is no pass through it.
TEST_F(ShotWatchTest, AKeeperWhoTurnsWhileTheBallIsFarOffIsNoFault) {
    Transform& keeper = GoalKeeper::share->gameObject().transform();
    SceneObject* chest = engine_->find("GoalKeeper/Body/Hips/Spine/Chest");
    ASSERT_TRUE(chest);
    // Level with his chest: half a turn swings the ball's place in the chest's own space from
    // 16 m in front of it to 16 m behind, straight through it.
    const Vec3 c = chest->transform().position();
    ballTo(Vec3(c.x, c.y, -16.0f));
    keeper.setRotation(keeper.rotation() * Quat(glm::radians(Vec3(0, 180, 0))));
    ballTo(Vec3(c.x, c.y, -15.8f));
    EXPECT_TRUE(faultNames().empty());
}

TEST_F(ShotWatchTest, ABallThatComesInThroughTheMouthIsNoFaultAndCrossesWhereItWent) {
    keeperAside();
    ballTo(Vec3(2.0f, 1.0f, -2.0f), Vec3(0, 0, 12));
    frames(30);
    EXPECT_TRUE(faultNames().empty());
    EXPECT_TRUE(watch->crossed);
    EXPECT_NEAR(watch->crossing.x, 2.0f, 0.01f);
    EXPECT_NEAR(watch->crossing.y, 0.86f, 0.05f); // 1 m less its fall over 2 m at 12 m/s
    EXPECT_NEAR(watch->flightTime, 2.0f / 12.0f, 0.02f);
}

TEST_F(ShotWatchTest, ABallInTheGoalThatNeverCrossedTheMouthIsAFault) {
    keeperAside();
    struct Case {
        const char* way;
        Vec3 from, to;
    } cases[] = {
        {"through the side net", Vec3(5.0f, 1.0f, 1.0f), Vec3(2.5f, 1.0f, 1.0f)},
        {"through the roof", Vec3(1.0f, 3.2f, 1.0f), Vec3(1.0f, 1.5f, 1.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        Shoot::EventShoot();
        ballTo(c.from);
        ballTo(c.to);
        const std::vector<std::string> faults = faultNames();
        EXPECT_EQ(std::count(faults.begin(), faults.end(), "goal box"), 1);
    }
}

// ---- the table's checks ----

/// A full table whose save rate at a cell is `saves(level, difficulty)` percent, and whose goals
/// are the rest.
template <class F> std::vector<CellStats> table(F saves) {
    std::vector<CellStats> cells;
    for (int level = 0; level < kLabLevels; ++level)
        for (float d : kLabDifficulties) {
            CellStats c;
            c.level = level, c.difficulty = d, c.shots = 100;
            c.saves = saves(level, d);
            c.goals = 100 - c.saves;
            cells.push_back(c);
        }
    return cells;
}

TEST(BalanceChecks, BothFactsOrWhatIsWrong) {
    // Saves rise with the level and fall with the difficulty: both facts hold.
    auto good = [](int level, float d) { return int(10 + 4 * level - 8 * d); };
    EXPECT_TRUE(balanceProblems(table(good)).empty());

    // A small dip on the way up is no problem; a rise of under 15 points from the bottom three
    // levels to the top three is, and so is a top level that saves no more than the bottom one.
    auto dip = [&](int level, float d) { return good(level, d) - (level == 7 ? 6 : 0); };
    EXPECT_TRUE(balanceProblems(table(dip)).empty());
    auto flat = [](int level, float d) { return int(30 + level - 10 * d); };
    std::vector<std::string> p = balanceProblems(table(flat));
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0],
              "difficulty 0: the save rate does not rise clearly (levels 0-2 31%, 10-12 41%; level 0 30%, "
              "level 12 42%)");
    auto topFalls = [&](int level, float d) { return level == 12 ? (d == 1.0f ? 0 : 1) : good(level, d); };
    EXPECT_EQ(balanceProblems(table(topFalls)).size(), 4u);

    // Difficulty 1 must score more than difficulty 0 at each level; a tie is not more.
    auto tieAt3 = [&](int level, float d) { return level == 3 ? 20 : good(level, d); };
    p = balanceProblems(table(tieAt3));
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0], "level 3: difficulty 1 scores 80%, difficulty 0 80%");
}

TEST(BalanceChecks, TheCsvHasOneLinePerCellInTheGivenOrder) {
    CellStats a;
    a.level = 12, a.difficulty = 0.4f, a.shots = 3, a.goals = 1, a.saves = 1, a.misses = 1, a.postHits = 2;
    a.add(LabShot{}); // a miss without a known flight: counted, not timed
    a.flightSum = 2.5, a.flights = 2;
    CellStats b;
    b.level = 0, b.difficulty = 1;
    EXPECT_EQ(balanceCsv({a, b}), "level,difficulty,shots,goals,saves,misses,post_hits,mean_flight_s\n"
                                  "12,0.4,4,1,1,2,2,1.250\n"
                                  "0,1,0,0,0,0,0,0.000\n");
}

TEST(BalanceChecks, EachShotHasItsOwnSeedAndTheSpotAndPathSeedsDiffer) {
    std::vector<uint32_t> seeds;
    for (int shot = 0; shot < 200; ++shot)
        for (int part = 0; part < 2; ++part)
            seeds.push_back(shotSeed(1, shot, part));
    std::sort(seeds.begin(), seeds.end());
    EXPECT_EQ(std::adjacent_find(seeds.begin(), seeds.end()), seeds.end());
    EXPECT_EQ(shotSeed(1, 5, 0), shotSeed(1, 5, 0));
    EXPECT_NE(shotSeed(1, 5, 0), shotSeed(2, 5, 0));
}

} // namespace
} // namespace topbin::test
