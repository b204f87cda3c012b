// The automatic shooter's path: where it ends, how high it flies and how far it may bend, for a
// ball at a given spot. Many seeded draws per case; each draw is checked against its own limits.

#include "GameSceneFixture.h"

#include "engine/tween/Ease.h"
#include "game/ai/ShootAI.h"
#include "game/shot/Wall.h"

#include <cmath>

namespace topbin::test {
namespace {

struct Drawn {
    Vec3 end;    ///< on the goal line
    Vec3 middle; ///< the middle control point
    float bend = 0, maxLeft = 0, maxRight = 0;
    std::vector<Vec3> path;
};

class ShootAIPathTest : public GameScene {
protected:
    void SetUp() override {
        GameScene::SetUp();
        load("practice");
        frames(2);
        ASSERT_TRUE(Wall::share);
        Wall::share->IsWall(true); // the table's heights are for a kick over a wall
    }
    ShootAI& ai() { return *ShootAI::shareAI; }

    Drawn draw(Direction side, float curve, float difficulty, Vec3 ball) {
        Drawn d;
        int owner = 0, raised = 0;
        ShootAI::EventChangeCurveRange.add(&owner, [&](float b) {
            d.bend = b;
            ++raised;
        });
        d.path = ai().createPath(side, curve, difficulty, ball);
        ShootAI::EventChangeCurveRange.removeAll(&owner);
        EXPECT_EQ(raised, 1);
        const auto& s = ai().debugPath();
        EXPECT_EQ(s.size(), 12u);
        d.end = s.front();
        // Every sample is (1-u)^2 A + 2u(1-u) M + u^2 P at the eased u: solve one for M.
        const int k = 5;
        const float u = evaluate(Ease::InOutCubic, float(k) / 11);
        d.middle = (s[k] - (1 - u) * (1 - u) * s.front() - u * u * s.back()) / (2 * u * (1 - u));
        d.maxLeft = ai()._maxLeft;
        d.maxRight = ai()._maxRight;
        return d;
    }
    /// The middle point's lowest height, and the end height range for a middle height, of the
    /// table row that a distance reads.
    struct Row {
        float midMin, midMax, lowAtMin, highAtMin, lowAtMax, highAtMax;
        float endLow(float yMid) const { return lowAtMin + (lowAtMax - lowAtMin) * t(yMid); }
        float endHigh(float yMid) const { return highAtMin + (highAtMax - highAtMin) * t(yMid); }
        float t(float yMid) const { return std::min(std::abs((yMid - midMin) / (midMax - midMin)), 1.0f); }
    };
};

constexpr int kDraws = 400;
constexpr float kEps = 2e-3f; // the middle point comes back through float arithmetic

TEST_F(ShootAIPathTest, TheEndPointLiesOnTheChosenSideAsNearThePostAsTheDifficultyAsks) {
    struct Case {
        Direction side;
        float difficulty;
        float minAbsX; ///< the nearest to the centre it may lie
    };
    const Case cases[] = {{Direction::Right, 1, 3.3f},     {Direction::Left, 1, 3.3f},
                          {Direction::Right, 0, 0},        {Direction::Left, 0, 0},
                          {Direction::Right, 0.5f, 1.65f}, {Direction::Left, 2, 3.3f},
                          {Direction::Right, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.side) << " at " << c.difficulty);
        float nearest = 9;
        for (int i = 0; i < kDraws; ++i) {
            const Drawn d = draw(c.side, 0.5f, c.difficulty, Vec3(4, 0.16f, -24));
            const float x = c.side == Direction::Right ? d.end.x : -d.end.x;
            ASSERT_GE(x, c.minAbsX);
            ASSERT_LE(x, 3.45f);
            EXPECT_EQ(d.end.z, 0);
            nearest = std::min(nearest, x);
        }
        EXPECT_LT(nearest, c.minAbsX + 0.05f) << "the whole range is used";
    }
    int right = 0;
    for (int i = 0; i < kDraws; ++i)
        right += draw(Direction::Both, 0.5f, 1, Vec3(0, 0.16f, -20)).end.x > 0;
    EXPECT_GT(right, kDraws / 3);
    EXPECT_LT(right, kDraws * 2 / 3) << "either side, by a coin per shot";
}

TEST_F(ShootAIPathTest, HeightsComeFromTheTableRowOfTheBallsDistance) {
    const Row first{2.6f, 4.3f, 2.1f, 2.4f, 0.145f, 0.76f};
    const Row last{3.2f, 4.3f, 1.6f, 2.8f, 0.145f, 2.8f};
    const Row between{2.9f, 4.3f, 2.05f, 2.575f, 0.145f, 2.4f}; // 25 m: half-way from 23 to 27
    struct Case {
        Vec3 ball;
        Row row;
    };
    const Case cases[] = {{{0, 0.16f, -16.5f}, first},     {{0, 0.16f, -10}, first},
                          {{-9.9f, 0.16f, -13.2f}, first}, {{0, 0.16f, -35.5f}, last},
                          {{0, 0.16f, -60}, last},         {{-20, 0.16f, -30}, last},
                          {{15, 0.16f, -20}, between},     {{0, 0.16f, -25}, between}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ball.x << ", " << c.ball.z);
        float lowestMid = 9, highestMid = 0;
        for (int i = 0; i < kDraws; ++i) {
            const Drawn d = draw(Direction::Both, 0.5f, 0.5f, c.ball);
            const float yMid = d.middle.y;
            ASSERT_GE(yMid, c.row.midMin - kEps);
            ASSERT_LE(yMid, c.row.midMax + kEps);
            ASSERT_GE(d.end.y, c.row.endLow(yMid) - kEps) << yMid;
            ASSERT_LE(d.end.y, c.row.endHigh(yMid) + kEps) << yMid;
            lowestMid = std::min(lowestMid, yMid);
            highestMid = std::max(highestMid, yMid);
        }
        EXPECT_LT(lowestMid, c.row.midMin + 0.05f);
        EXPECT_GT(highestMid, c.row.midMax - 0.05f);
    }
}

TEST_F(ShootAIPathTest, TheBendAllowanceNarrowsTowardsTheEndPointsPostWithinThirtyTwoMetres) {
    auto c = [&](float pz) {
        return 3.5f * std::clamp(ai()._animationCurve.evaluate((std::abs(pz) - 16.5f) / 15.5f), 0.0f, 1.0f);
    };
    ASSERT_LT(c(-20), 3.4f) << "the scene's curve narrows near balls";
    for (int i = 0; i < 50; ++i) {
        // Beyond 32 m: the full allowance both ways, even at the post.
        Drawn far = draw(Direction::Right, 0.5f, 1, Vec3(0, 0.16f, -32.5f));
        EXPECT_EQ(far.maxLeft, -3.5f);
        EXPECT_EQ(far.maxRight, 3.5f);
        // Within: an end point at x >= 3.4 narrows that side to exactly c, the other keeps 3.5.
        for (float pz : {-32.0f, -20.0f, -16.5f, -12.0f}) {
            SCOPED_TRACE(pz);
            Drawn r = draw(Direction::Right, 0.5f, 1, Vec3(-3, 0.16f, pz));
            if (r.end.x >= 3.4f) {
                EXPECT_FLOAT_EQ(r.maxRight, c(pz));
            }
            EXPECT_LE(r.maxRight, 3.5f);
            EXPECT_GE(r.maxRight, c(pz) - 1e-5f);
            EXPECT_EQ(r.maxLeft, -3.5f);
            Drawn l = draw(Direction::Left, 0.5f, 1, Vec3(-3, 0.16f, pz));
            if (l.end.x <= -3.4f) {
                EXPECT_FLOAT_EQ(l.maxLeft, -c(pz));
            }
            EXPECT_EQ(l.maxRight, 3.5f);
        }
    }
    // An end point in the centre keeps the full allowance both ways.
    Drawn centre = draw(Direction::Right, 0.5f, 0, Vec3(0, 0.16f, -20));
    const float frac = std::clamp(centre.end.x / 3.4f, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(centre.maxRight, 3.5f + (c(-20) - 3.5f) * frac);
}

TEST_F(ShootAIPathTest, TheCurveLevelSetsHowMuchOfTheAllowanceTheBendTakes) {
    for (float level : {1.0f, 0.0f, 0.5f, 3.0f}) {
        SCOPED_TRACE(level);
        const float k = 0.95f * std::clamp(level, 0.0f, 1.0f);
        int left = 0;
        float smallest = 9;
        for (int i = 0; i < kDraws; ++i) {
            const Drawn d = draw(Direction::Both, level, 0.5f, Vec3(2, 0.16f, -26));
            ASSERT_GE(d.bend, d.maxLeft);
            ASSERT_LE(d.bend, d.maxRight);
            if (d.bend < 0) {
                ++left;
                ASSERT_LE(d.bend, k * d.maxLeft + 1e-5f);
            } else {
                ASSERT_GE(d.bend, k * d.maxRight - 1e-5f);
            }
            // The middle point carries the bend across the straight line to the end point.
            EXPECT_NEAR(d.middle.x, (2 + d.end.x) * 0.5f + d.bend, kEps);
            smallest = std::min(smallest, std::abs(d.bend) / (d.bend < 0 ? -d.maxLeft : d.maxRight));
        }
        EXPECT_GT(left, kDraws / 3);
        EXPECT_LT(left, kDraws * 2 / 3) << "a random side";
        EXPECT_LT(smallest, k + 0.02f) << "down to the level's share of the allowance";
    }
}

TEST_F(ShootAIPathTest, TheMiddlePointIsHalfWayButNeverMoreThanElevenMetresOut) {
    for (auto [pz, midZ] : {std::pair(-30.0f, -19.0f), std::pair(-20.0f, -10.0f), std::pair(-22.0f, -11.0f),
                            std::pair(-40.0f, -29.0f), std::pair(-12.0f, -6.0f)}) {
        SCOPED_TRACE(pz);
        EXPECT_NEAR(draw(Direction::Both, 0.5f, 0.5f, Vec3(1, 0.16f, pz)).middle.z, midZ, kEps);
    }
}

TEST_F(ShootAIPathTest, WithTheWallOffAnyHeightGoesAndTheMiddlePointIsHalfWay) {
    Wall::share->IsWall(false);
    for (float pz : {-30.0f, -20.0f, -40.0f}) {
        SCOPED_TRACE(pz);
        float lowEnd = 9, highEnd = 0, lowMid = 9, highMid = 0;
        for (int i = 0; i < kDraws; ++i) {
            const Drawn d = draw(Direction::Both, 0.5f, 0.5f, Vec3(2, 0.16f, pz));
            ASSERT_NEAR(d.middle.z, pz * 0.5f, kEps);
            ASSERT_GE(d.end.y, 0.145f);
            ASSERT_LE(d.end.y, 2.8f);
            ASSERT_GE(d.middle.y, 0.145f - kEps);
            ASSERT_LE(d.middle.y, 4.3f + kEps);
            lowEnd = std::min(lowEnd, d.end.y), highEnd = std::max(highEnd, d.end.y);
            lowMid = std::min(lowMid, d.middle.y), highMid = std::max(highMid, d.middle.y);
        }
        // Beyond the table's ranges: an end under 1.6 m at 40 m, a middle point under 2.6 m.
        EXPECT_LT(lowEnd, 0.2f);
        EXPECT_GT(highEnd, 2.7f);
        EXPECT_LT(lowMid, 0.25f);
        EXPECT_GT(highMid, 4.2f);
    }
    // Without a wall in the scene the table stands, wall or not.
    engine_->destroy(*Wall::share);
    frames(1);
    for (int i = 0; i < 50; ++i) {
        const Drawn d = draw(Direction::Both, 0.5f, 0.5f, Vec3(0, 0.16f, -30));
        ASSERT_NEAR(d.middle.z, -19, kEps);
        ASSERT_GE(d.middle.y, 3.05f - kEps) << "the row between 27 and 35 m";
    }
}

TEST_F(ShootAIPathTest, ThePathRunsFromThreeMetresOutToTheSampleNearestTheBall) {
    for (float pz : {-30.0f, -17.0f, -8.0f, -6.5f}) {
        SCOPED_TRACE(pz);
        const Vec3 ball(-5, 0.16f, pz);
        const Drawn d = draw(Direction::Both, 1, 0.5f, ball);
        const auto& s = ai().debugPath();
        EXPECT_NEAR(glm::length(s.back() - ball), 0, 1e-5f);
        ASSERT_FALSE(d.path.empty());
        EXPECT_NEAR(d.path.front().z, -3, 1e-4f);
        // Then the samples beyond the control limit, nearest the goal first, without the ball.
        std::vector<Vec3> beyond;
        for (size_t k = 0; k + 1 < s.size(); ++k)
            if (s[k].z < -ai()._ballControlLimit) beyond.push_back(s[k]);
        ASSERT_EQ(d.path.size(), beyond.size() + 1);
        for (size_t i = 0; i < beyond.size(); ++i)
            EXPECT_EQ(d.path[i + 1], beyond[i]);
        // Q lies on the sampled polyline: between the two samples either side of z = -3.
        for (size_t k = 0; k + 1 < s.size(); ++k)
            if (s[k + 1].z < -3 && s[k].z >= -3) {
                const float u = (-3 - s[k + 1].z) / (s[k].z - s[k + 1].z);
                const Vec3 q = s[k + 1] + (s[k] - s[k + 1]) * u;
                EXPECT_NEAR(glm::length(q - d.path.front()), 0, 1e-4f);
                break;
            }
    }
}

} // namespace
} // namespace topbin::test
