// The free-kick wall in the real "GamePlay" scene: how many defenders stand and where, their kit
// and numbers, showing and hiding, the see-through view from behind the goal, the practice
// toggle, and the ball stopped on the defenders.

#include "GameSceneFixture.h"

#include "engine/render/MeshRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Toggle.h"
#include "game/ai/DemoShoot.h"
#include "game/shot/DefenderKit.h"
#include "game/shot/SwitchCamera.h"
#include "game/shot/Wall.h"

#include <cmath>
#include <regex>
#include <set>

namespace topbin::test {
namespace {

// Checks the free-kick wall from the count of defenders up to real kicks at it. The six defenders
// are split between two lists: setWall leaves the ones that stand in _bodies and the spare ones in
// _bodiesEditor, so the tests read positions from the first and count visibility over both. Most
// placement depends on order: the wall must be wanted, through IsWall or the turn driver's
// IsWallKick, before setWall or Reset puts defenders on the pitch. The last test swipes at the
// wall and follows the ball frame by frame across its line.
class WallTest : public GameScene {
protected:
    void SetUp() override {
        GameScene::SetUp();
        load("practice");
        frames(2);
    }
    Wall& wall() { return *Wall::share; }
    // Joins the standing and the spare defenders. The pointers are borrowed from the wall's lists,
    // and a later setWall may move a body from one list to the other, so ask again after each
    // wall.
    std::vector<SceneObject*> everyBody() {
        std::vector<SceneObject*> all;
        for (auto* list : {&wall()._bodies, &wall()._bodiesEditor})
            for (auto& b : *list)
                all.push_back(b.get());
        return all;
    }
    int shown() {
        int n = 0;
        for (SceneObject* b : everyBody())
            n += b->activeSelf() ? 1 : 0;
        return n;
    }
    // Positions in wall order: index 0 is the defender from whom the others step sideways. Spare
    // defenders are left out.
    std::vector<Vec3> placed() {
        std::vector<Vec3> at;
        for (auto& b : wall()._bodies)
            at.push_back(b->transform().position());
        return at;
    }
};

TEST_F(WallTest, ThePoolHoldsSixDefendersAndStartsHidden) {
    ASSERT_TRUE(alive(Wall::share));
    EXPECT_EQ(everyBody().size(), 6u);
    EXPECT_EQ(wall()._renderers.size(), 6u);
    EXPECT_FALSE(wall().IsWall());
    EXPECT_EQ(shown(), 0);
}

// The held pose: hands crossed in front of the body at the hips, elbows at the sides, so that
// neighbours half a metre apart stand shoulder to shoulder; the colliders cover the body.
TEST_F(WallTest, DefendersStandShoulderToShoulderWithTheirHandsInFront) {
    // The flag has to be set first, because setWall hides everybody while no wall is wanted.
    wall().IsWall(true);
    wall().setWall(Vec3(0, 0.16f, -20));
    frames(2);
    for (auto& b : wall()._bodies) {
        SCOPED_TRACE(b->name());
        const Vec3 root = b->transform().position();
        // With the ball at z = -20 the wall stands at z = -9, so the kicker is toward negative z.
        const Vec3 toBall(0, 0, -1); // they face the kicker
        for (const char* hand : {"Body/Hips/Spine/Chest/UpperArm.L/LowerArm.L/Hand.L/Hand.LMesh",
                                 "Body/Hips/Spine/Chest/UpperArm.R/LowerArm.R/Hand.R/Hand.RMesh"}) {
            SceneObject* h = b->find(hand);
            ASSERT_TRUE(h);
            const Vec3 p = h->transform().position() - root;
            EXPECT_GT(glm::dot(p, toBall), 0.12f) << "in front of the body";
            EXPECT_LT(std::abs(p.x), 0.1f) << "crossed at the middle";
            EXPECT_GT(p.y, 0.8f);
            EXPECT_LT(p.y, 1.1f);
        }
        for (const char* elbow :
             {"Body/Hips/Spine/Chest/UpperArm.L/LowerArm.L", "Body/Hips/Spine/Chest/UpperArm.R/LowerArm.R"}) {
            const Vec3 p = b->find(elbow)->transform().position() - root;
            // Neighbours stand 0.5 m apart, so two elbows at 0.22 m from their own middles still
            // leave 0.06 m between them.
            EXPECT_LT(std::abs(p.x), 0.22f) << "elbows at the sides, clear of a neighbour's";
            EXPECT_GT(std::abs(p.x), 0.17f) << "not across the chest";
        }
    }
}

TEST_F(WallTest, TheCountFollowsTheAngleToTheGoal) {
    struct Case {
        float yaw;
        int n;
    };
    // Each band's lower edge belongs to the smaller wall; left and right count alike.
    const Case cases[] = {{0, 6},  {9.99f, 6}, {10, 5}, {-10, 5}, {19.9f, 5}, {20, 4},  {-29.9f, 4},
                          {30, 3}, {39.9f, 3}, {40, 2}, {-40, 2}, {89, 2},    {-180, 2}};
    // The sign of the yaw must not matter, and the count never drops below two, even facing
    // straight away at -180.
    for (const Case& c : cases)
        EXPECT_EQ(Wall::defendersFor(c.yaw), c.n) << c.yaw;
}

// x: first defender's x; yaw and count from the ball's spot; the wall stands at z + 11 on the
// ground and steps 0.5 m toward the goal's centre (outward on the centre line).
TEST_F(WallTest, TheWallStandsElevenMetresAheadFromTheNearPostLine) {
    struct Case {
        Vec3 ball;
        float yaw;
        int n;
        float firstX, step;
    };
    // Posts at x = -3.72 and 3.72 (z = 0): the ball-to-post line meets z + 11 at 11/|z| of the way.
    const float k = 11.0f / 20;
    // The first defender stands one step before the ball-to-post line and the second stands on it.
    // For the centre spot the line meets the wall at 3.72 * 0.55 = 2.046, so the defenders are at
    // 1.546, 2.046 and on to 4.046.
    const Case cases[] = {
        {{0, 0.16f, -20}, 0, 6, 3.72f * k - 0.5f, 0.5f},                   // centre line: right post, outward
        {{-20, 0.16f, -20}, 45, 2, -20 + 16.28f * k - 0.5f, 0.5f},         // left: left post, inward
        {{20, 0.16f, -20}, -45, 2, 20 - 16.28f * k + 0.5f, -0.5f},         // right: right post, inward
        {{-5, 0.16f, -20}, 14.036243f, 5, -5 + 1.28f * k - 0.5f, 0.5f},    // a little left
        {{0.5f, 0.16f, -20}, -1.4321f, 6, 0.5f + 3.22f * k + 0.5f, -0.5f}, // just right of centre
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "ball " << c.ball.x << ", " << c.ball.z);
        EXPECT_NEAR(Wall::yawToGoal(c.ball), c.yaw, 1e-3f);
        wall().IsWall(true);
        wall().setWall(c.ball);
        std::vector<Vec3> at = placed();
        // The count is asserted before the loop below indexes the positions, so a short wall fails
        // here instead of reading past the end.
        ASSERT_EQ(int(at.size()), c.n);
        EXPECT_EQ(shown(), c.n) << "the rest of the pool is hidden";
        for (int i = 0; i < c.n; ++i) {
            EXPECT_NEAR(at[size_t(i)].x, c.firstX + c.step * float(i), 1e-3f) << i;
            // The ball's centre is at 0.16 m, but the defenders' roots belong on the ground, so
            // its height must not carry over.
            EXPECT_NEAR(at[size_t(i)].y, 0, 1e-6f);
            EXPECT_NEAR(at[size_t(i)].z, c.ball.z + 11, 1e-4f);
        }
    }
}

TEST_F(WallTest, ASecondWallForTheSameBallDrawsNewDefendersInTheSamePlaces) {
    wall().IsWall(true);
    const Vec3 ball(-20, 0.16f, -20);
    wall().setWall(ball);
    const std::vector<Vec3> first = placed();
    // Keeps the ordered line-up, so the same two defenders with their places swapped count as
    // another draw. One differing draw among the eight is enough for the check after the loop.
    std::set<std::vector<SceneObject*>> sets;
    for (int i = 0; i < 8; ++i) {
        wall().setWall(ball);
        std::vector<SceneObject*> who;
        for (auto& b : wall()._bodies)
            who.push_back(b.get());
        sets.insert(who);
        std::vector<Vec3> again = placed();
        ASSERT_EQ(again.size(), first.size());
        for (size_t j = 0; j < again.size(); ++j)
            EXPECT_NEAR(glm::length(again[j] - first[j]), 0, 1e-5f);
        EXPECT_EQ(shown(), 2);
        // Drawing moves bodies between the two lists, so the sizes must still add up to the whole
        // pool after each wall.
        EXPECT_EQ(wall()._bodies.size() + wall()._bodiesEditor.size(), 6u) << "no body lost or doubled";
    }
    EXPECT_GT(sets.size(), 1u) << "each wall is a fresh draw";
}

TEST_F(WallTest, ShowingAndHiding) {
    wall().IsWall(true);
    EXPECT_EQ(shown(), 6) << "IsWall alone shows both lists";
    wall().setWall(Vec3(-20, 0.16f, -20));
    EXPECT_EQ(shown(), 2);
    wall().IsWall(false);
    EXPECT_EQ(shown(), 0);
    // Changes what is visible but not the flag, so the next setWall still takes the wall as
    // unwanted and hides all six.
    wall().OnToggle_Wall(true);
    EXPECT_EQ(shown(), 6);
    EXPECT_FALSE(wall().IsWall()) << "the toggle leaves the flag";
    wall().setWall(Vec3(0, 0.16f, -20));
    EXPECT_EQ(shown(), 0) << "no wall wanted: setWall hides them all";
}

TEST_F(WallTest, EveryKitAndNumberTextureExists) {
    // The null pointer only selects the enumeration by its type. Kit files are looked up by the
    // enumerator's name, so a renamed or added country needs a texture to match.
    auto names = enumNames(static_cast<Country*>(nullptr));
    for (auto name : names)
        EXPECT_NE(Resources::find("Uniform/UniformFootball_" + std::string(name), ResourceKind::Image), "")
            << name;
    // The same range, 2 to 21, that the uniform test accepts for a drawn number.
    for (int n = 2; n <= 21; ++n)
        EXPECT_NE(Resources::find("Numbers/number" + std::to_string(n), ResourceKind::Image), "") << n;
}

TEST_F(WallTest, TheUniformDressesEveryDefenderWithTheKitAndTwoNumbers) {
    const std::regex number(R"(Numbers/number(\d+))");
    std::set<int> seen;
    for (Country c : {Country::Brazil, Country::BosniaAndHerzegovina, Country::Korea, Country::None}) {
        wall().setWallUniform(c);
        // The enumerator's value is used as an index, so the names must be listed in the order of
        // the values, starting from zero.
        const std::string kit =
            "Uniform/UniformFootball_" + std::string(enumNames(static_cast<Country*>(nullptr))[size_t(c)]);
        for (auto& r : wall()._renderers) {
            // Slot 0 is the number on the back, slot 1 the number on the front and slot 2 the kit;
            // the see-through test relies on the same order.
            auto& mats = r->materials();
            ASSERT_GE(mats.size(), 3u);
            ASSERT_TRUE(mats[2]->mainTexture);
            EXPECT_EQ(mats[2]->mainTexture->path(), kit);
            for (int i : {0, 1}) {
                std::smatch m;
                ASSERT_TRUE(mats[size_t(i)]->mainTexture);
                const std::string path = mats[size_t(i)]->mainTexture->path();
                ASSERT_TRUE(std::regex_match(path, m, number)) << path;
                int v = std::stoi(m[1]);
                EXPECT_GE(v, 2);
                EXPECT_LE(v, 21);
                seen.insert(v);
            }
            // What the body wears is these very materials.
            auto* kitR = dynamic_cast<DefenderKit*>(r.get());
            ASSERT_TRUE(kitR);
            // Compares pointers, not looks: if the body wore a copy, a later change to the
            // renderer's materials would not show on it.
            EXPECT_EQ(kitR->_numberBack->sharedMaterials()[0], mats[0]);
            EXPECT_EQ(kitR->_numberFront->sharedMaterials()[0], mats[1]);
            for (auto& part : kitR->_shirt)
                EXPECT_EQ(part->sharedMaterials()[0], mats[2]);
        }
    }
    // Four kits on six defenders with two numbers each make 48 draws, so more than five different
    // values is a modest demand.
    EXPECT_GT(seen.size(), 5u) << "random numbers, not one for all";
    // Each defender has materials of its own: two kits never share a number material.
    std::set<Material*> own;
    for (auto& r : wall()._renderers)
        for (size_t i = 0; i < 3; ++i)
            own.insert(r->materials()[i].get());
    // Six defenders with three materials each; a shared one would collapse in the set and lower
    // the count.
    EXPECT_EQ(own.size(), 18u);
}

TEST_F(WallTest, FromBehindTheGoalTheDefendersAreSeeThrough) {
    // The alpha has to reach the number and kit materials and also the body parts. The shader
    // matters as much, since the shirt and body use the blending one only while see-through.
    auto check = [&](float alpha, const char* shirtShader) {
        for (auto& r : wall()._renderers) {
            auto& mats = r->materials();
            for (size_t i = 0; i < 3; ++i)
                EXPECT_FLOAT_EQ(mats[i]->color.a, alpha) << i;
            EXPECT_EQ(mats[2]->shader(), shirtShader);
            EXPECT_EQ(mats[0]->shader(), "Transparent/Diffuse") << "numbers always blend";
            auto* kit = dynamic_cast<DefenderKit*>(r.get());
            for (auto& part : kit->_body) {
                EXPECT_FLOAT_EQ(part->sharedMaterials()[0]->color.a, alpha) << part->gameObject().name();
                EXPECT_EQ(part->sharedMaterials()[0]->shader(), shirtShader);
            }
        }
    };
    SwitchCamera::share->IsFront(false);
    check(0.4f, "Transparent/Diffuse");
    // Switching back after the see-through view shows that both the alpha and the shader are
    // restored.
    SwitchCamera::share->IsFront(true);
    check(1, "Diffuse");
}

TEST_F(WallTest, TheTurnDriverPlacesTheWallAtEveryTurnWhileItIsWanted) {
    DemoShoot& driver = *DemoShoot::share;
    // Reads the position afresh at each call, because a Reset may have moved the ball since the
    // last one.
    auto ball = [] { return Shoot::share->_ball->position(); };
    driver.IsWallKick(true);
    EXPECT_TRUE(wall().IsWall());
    // The wall stands as soon as it is wanted, without waiting for the next turn's Reset.
    ASSERT_EQ(int(wall()._bodies.size()), Wall::defendersFor(Wall::yawToGoal(ball())));
    EXPECT_NEAR(placed()[0].z, ball().z + 11, 1e-4f);
    for (bool newSpot : {true, false, true}) {
        driver.Reset(newSpot);
        const int n = Wall::defendersFor(Wall::yawToGoal(ball()));
        ASSERT_EQ(int(wall()._bodies.size()), n);
        EXPECT_EQ(shown(), n);
        EXPECT_NEAR(placed()[0].z, ball().z + 11, 1e-4f) << "for the new turn's ball";
    }
    driver.IsWallKick(false);
    EXPECT_EQ(shown(), 0);
    // A new turn must not bring the wall back once it has been switched off.
    driver.Reset(true);
    EXPECT_EQ(shown(), 0) << "no wall, turn after turn";
}

TEST_F(WallTest, ThePracticeToggleBringsTheWallOnAndOff) {
    // F1 comes first because the toggle sits in panels that start hidden, and a scripted click on
    // a hidden element is refused.
    script(R"([{"t": 0.05, "key": "F1"},
               {"t": 0.1, "click": "KeeperPanels/Panels/Box/WallKick"},
               {"t": 0.3, "click": "KeeperPanels/Panels/Box/WallKick"}])");
    const double t0 = engine_->time().realTimeAsDouble();
    auto until = [&](double t) {
        // The small slack keeps rounding in the summed frame times from costing an extra frame.
        // The stops at 0.2 and 0.4 each fall well after one click, and the first well before the
        // next.
        while (engine_->time().realTimeAsDouble() - t0 < t - 1e-9)
            frames(1);
    };
    until(0.2);
    EXPECT_TRUE(engine_->find("KeeperPanels/Panels/Box/WallKick")->getComponent<Toggle>()->isOn());
    EXPECT_TRUE(DemoShoot::share->IsWallKick());
    EXPECT_TRUE(wall().IsWall());
    const Vec3 b = Shoot::share->_ball->position();
    ASSERT_EQ(int(wall()._bodies.size()), Wall::defendersFor(Wall::yawToGoal(b)));
    EXPECT_EQ(shown(), int(wall()._bodies.size()));
    EXPECT_NEAR(placed()[0].z, b.z + 11, 1e-4f);
    until(0.4);
    EXPECT_FALSE(DemoShoot::share->IsWallKick());
    EXPECT_EQ(shown(), 0);
}

// Kicks at the wall from a spot on the left, aimed along the wall and around it, low to high.
// Whatever crosses the wall's line inside a defender's outline has touched "Wall" first, and
// the touch ends the live shot.
TEST_F(WallTest, TheBallNeverPassesThroughADefender) {
    int stopped = 0, crossedClear = 0;
    for (float aimX : {-7.6f, -7.05f, -6.8f, -6.55f, -6.3f, -6.05f, -5.8f, -5.55f, -5.3f, -4.9f})
        for (float dy : {160.0f, 260.0f, 360.0f}) {
            SCOPED_TRACE(::testing::Message() << "aim x " << aimX << ", swipe " << dy);
            // Each of the 30 kicks gets a fresh scene, so no ball, wall or keeper state carries
            // over from the one before.
            load("practice");
            frames(2);
            // From here the yaw is about 26.6 degrees, which gives four defenders, at x = -7.05,
            // -6.55, -6.05 and -5.55. The aims run from -7.6 to -4.9, so the outermost pass
            // outside the shoulders at either end.
            prepare(-10, -20);
            DemoShoot::share->IsWallKick(true);
            // Takes the keeper out, so that he has no part in where the ball goes.
            GoalKeeper::share->gameObject().setActive(false);
            const float wallZ = -9;
            float minX = 1e9f, maxX = -1e9f;
            for (Vec3 p : placed())
                minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            ASSERT_EQ(placed().size(), 4u);
            Camera& cam = *CameraManager::share->_cameraMainComponent;
            // Turns the aimed spot on the wall's line into screen pixels. The swipe ends there and
            // starts dy pixels straight below, or at the bottom edge if that comes first, so dy
            // changes its length and not its direction.
            Vec3 aim = cam.worldToScreenPoint(Vec3(aimX, 0, wallZ));
            bool touched = false, stillLiveAfterTouch = false;
            Subscription hits = Shoot::EventOnCollisionEnter.subscribe([&](const Collision& c) {
                if (c.tag() == "Wall") touched = true;
            });
            int kicks = 0;
            Subscription kick = Shoot::EventShoot.subscribe([&] { ++kicks; });
            Shoot::share->mouseBegin(Vec3(aim.x, std::max(aim.y - dy, 0.0f), 0));
            Shoot::share->mouseMove(Vec3(aim.x, aim.y, 0));
            kick.reset();
            // The begin and the single move must already have kicked, exactly once; without a kick
            // the flight below would prove nothing.
            ASSERT_EQ(kicks, 1);
            Vec3 prev = Shoot::share->_ball->position();
            bool crossed = false;
            // The limit ends the wait for a ball that the wall stops or throws back, which may
            // never cross the line.
            for (int f = 0; f < 120 && !crossed; ++f) {
                frames(1);
                // Looked at after each whole frame, so a touch and the end of the shot may happen
                // within the same frame.
                if (touched && Shoot::share->_isShooting) stillLiveAfterTouch = true;
                Vec3 now = Shoot::share->_ball->position();
                if (prev.z < wallZ && now.z >= wallZ) {
                    crossed = true;
                    // The ball can jump past the line within a frame, so the crossing point is
                    // interpolated: from z = -9.3 to -8.7 it gives t = 0.5, half way between the
                    // two positions.
                    float t = (wallZ - prev.z) / (now.z - prev.z);
                    Vec3 at = prev + (now - prev) * t;
                    // Inside the outline: between the outer shoulders, below the shoulders.
                    bool inside = at.x > minX - 0.2f && at.x < maxX + 0.2f && at.y < 1.4f;
                    // A ball that touched a defender may still cross inside the outline, for
                    // instance after a deflection; only a crossing with no touch before it is a
                    // failure.
                    EXPECT_FALSE(inside && !touched) << "through a defender at " << at.x << ", " << at.y;
                    if (!touched) ++crossedClear;
                }
                prev = now;
            }
            hits.reset();
            EXPECT_FALSE(stillLiveAfterTouch) << "a touch of the wall ends the live shot";
            if (touched) ++stopped;
        }
    // These two minimums keep the test from passing emptily, as it would if all the kicks flew
    // wide or none got by.
    EXPECT_GE(stopped, 10) << "kicks at the wall hit it";
    EXPECT_GE(crossedClear, 2) << "kicks around or over it go by";
}

} // namespace
} // namespace topbin::test
