// The shot controller in the real "GamePlay" scene: turn preparation per mode, the swipe, the
// launch, steering and collisions.

#include "GameSceneFixture.h"

#include "engine/animation/Animator.h"
#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "game/ai/ShootAI.h"
#include "game/flow/GamePlay.h"
#include "game/keeper/GoalDetermine.h"
#include "game/shot/Shoot.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace topbin::test {
namespace {

using ShootTest = GameScene;

// The helpers below look up the shared controller at each call, because the tests load several
// scenes in turn and a kept reference would point into an old one.
Shoot& shoot() { return *Shoot::share; }
Vec3 ballVelocity() { return shoot()._ball->velocity(); }
Vec3 ballPosition() { return shoot()._ball->transform().position(); }

TEST_F(ShootTest, SceneStartRaisesTurnEventsOnceInOrder) {
    std::vector<std::string> got;
    // The listeners are in place before the scene loads, because the events under test are raised
    // while it starts. They are reset before the comparison so that nothing later can add to the
    // list.
    Subscription listen1 = Shoot::EventChangeBallLimit.subscribe([&](float) { got.push_back("limit"); });
    Subscription listen2 = Shoot::EventChangeBallX.subscribe([&](float) { got.push_back("x"); });
    Subscription listen3 = Shoot::EventChangeBallZ.subscribe([&](float) { got.push_back("z"); });
    Subscription listen4 = Shoot::EventChangeSpeedZ.subscribe([&](float) { got.push_back("speed"); });
    Subscription listen5 = Shoot::EventDidPrepareNewTurn.subscribe([&] { got.push_back("turn"); });
    load();
    frames(3);
    listen1.reset();
    listen2.reset();
    listen3.reset();
    listen4.reset();
    listen5.reset();
    EXPECT_EQ(got, (std::vector<std::string>{"limit", "x", "z", "speed", "turn"}));
    EXPECT_TRUE(logged("we have reset ball position"));
    EXPECT_FLOAT_EQ(engine_->time().fixedDeltaTime(), 0.008f);
    EXPECT_FLOAT_EQ(engine_->time().maximumDeltaTime(), 0.2f);
    EXPECT_TRUE(shoot().playerInstantiated) << "the kicker is spawned";
}

TEST_F(ShootTest, BallSpotFollowsTheModeTable) {
    // Limits of the spot on the ground for one mode; where the minimum equals the maximum, as in z
    // for a penalty, the spot is fixed on that axis.
    struct Case {
        const char* mode;
        float zMin, zMax, xMin, xMax;
    };
    const Case cases[] = {{"freekick", -55, -44, -15, 15},      {"corner", -10, -10, -46, -40},
                          {"penalty", -15, -15, -1, 1},         {"kickoff", -30, -16.5f, -15, 15},
                          {"timeattack", -30, -16.5f, -15, 15}, {"", -30, -16.5f, -15, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        load(c.mode);
        frames(1);
        // A reset without arguments picks the spot itself, so a single one would prove little
        // about the limits; fifty give values across the range.
        for (int i = 0; i < 50; ++i) {
            shoot().reset();
            Vec3 p = ballPosition();
            EXPECT_GE(p.z, c.zMin - 1e-4f);
            EXPECT_LE(p.z, c.zMax + 1e-4f);
            EXPECT_GE(p.x, c.xMin - 1e-4f);
            EXPECT_LE(p.x, c.xMax + 1e-4f);
            EXPECT_NEAR(p.y, 0.16f, 1e-5f);
            // The reported x has to agree with where the ball really stands, not just lie within
            // the limits.
            EXPECT_NEAR(shoot().BallPositionX(), p.x, 1e-4f);
        }
        // Drops the engine before the next mode is loaded, so each case starts from a fresh one.
        engine_.reset();
    }
}

TEST_F(ShootTest, ForwardSpeedFromDistance) {
    struct Case {
        const char* mode;
        float x, z, speed;
    };
    // The speed runs from 18 at the near end of the mode's range to 30 at the far end and is held
    // there outside it. For kickoff, 23.25 lies halfway between 16.5 and 30, which gives 18 + 0.5
    // * 12 = 24. A penalty's range has no width: 15 already counts as the far end and 14 as the
    // near one.
    const Case cases[] = {
        {"kickoff", 0, -16.5f, 18}, {"kickoff", 0, -30, 30},    {"kickoff", 0, -23.25f, 24},
        {"kickoff", 0, -10, 18},    {"kickoff", 0, -50, 30},    {"kickoff", 0, 0, 18},
        {"penalty", 0, -15, 30},    {"penalty", 0.5f, -15, 30}, {"penalty", 0, -14, 18},
        {"corner", -43, -10, 30}, // corner spots are far from the origin: the far end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " z=" + std::to_string(c.z));
        load(c.mode);
        frames(1);
        // Starts at a value no case expects, so a reset that raised no event would fail the
        // comparison below.
        float reported = -1;
        Subscription listen6 = Shoot::EventChangeSpeedZ.subscribe([&](float v) { reported = v; });
        shoot().reset(c.x, c.z);
        listen6.reset();
        // With both ends of the range equal, a plain interpolation would divide by zero; the
        // result must still be a number.
        EXPECT_TRUE(std::isfinite(shoot()._zVelocity));
        EXPECT_NEAR(shoot()._zVelocity, c.speed, 1e-3f);
        EXPECT_EQ(reported, shoot()._zVelocity);
        engine_.reset();
    }
}

TEST_F(ShootTest, ResetAtOriginYawsTheParentTo90) {
    load();
    frames(1);
    // At the origin the spot and the goal point coincide, so there is no direction to face, and
    // the yaw has a fixed value instead.
    shoot().reset(0, 0);
    Transform* parent = shoot()._ball->transform().parent();
    ASSERT_NE(parent, nullptr);
    EXPECT_NEAR(parent->localEulerAngles().y, 90, 1e-3);
    // Off the origin, the parent's forward points from the spot to the goal.
    shoot().reset(-10, -20);
    Vec3 f = parent->forward();
    // From (-10, -20) to the origin is 10 along x and 20 along z. A dot product of 1 between unit
    // vectors means the same direction.
    Vec3 toGoal = glm::normalize(Vec3(10, 0, 20));
    EXPECT_NEAR(glm::dot(f, toGoal), 1, 1e-5);
}

TEST_F(ShootTest, ResetClearsTheTrailForATenthOfASecond) {
    load();
    frames(1);
    prepare(0, -20);
    EXPECT_EQ(shoot()._effect->time, 0);
    // Five frames are 0.083 s, still inside the tenth of a second; seven are 0.117 s, just past
    // it.
    frames(5);
    EXPECT_EQ(shoot()._effect->time, 0);
    frames(2);
    EXPECT_EQ(shoot()._effect->time, 1);
}

// Swipes in a 540x960 screen, from a press at (270, 150).
struct SwipeCase {
    const char* name;
    const char* timeline;
    bool shootParam; ///< the kicker's "shoot" right after the last move
    bool launches;
};

TEST_F(ShootTest, SwipeThresholds) {
    // The upward distance from the press must be more than 100 px. The short drag ends at 90, the
    // third case stops at exactly 100, and the long swipe has 250 at its first move. The downward
    // drag covers 300 px but in the wrong direction.
    const SwipeCase cases[] = {
        {"short drag",
         R"([{"t":0.1,"pointer":"down","x":270,"y":150},{"t":0.15,"pointer":"move","x":270,"y":220},
                          {"t":0.2,"pointer":"up","x":270,"y":240}])",
         false, false},
        {"downwards",
         R"([{"t":0.1,"pointer":"down","x":270,"y":500},{"t":0.15,"pointer":"move","x":270,"y":300},
                          {"t":0.2,"pointer":"up","x":270,"y":200}])",
         false, false},
        {"exactly minDistance",
         R"([{"t":0.1,"pointer":"down","x":270,"y":150},{"t":0.15,"pointer":"move","x":270,"y":250},
                          {"t":0.2,"pointer":"up","x":270,"y":250}])",
         false, false},
        {"long swipe up",
         R"([{"t":0.1,"pointer":"down","x":270,"y":150},{"t":0.15,"pointer":"move","x":270,"y":400},
                          {"t":0.2,"pointer":"move","x":272,"y":600},{"t":0.25,"pointer":"up","x":275,"y":640}])",
         true, true},
    };
    for (const SwipeCase& c : cases) {
        SCOPED_TRACE(c.name);
        load("practice");
        frames(1);
        script(c.timeline);
        int shots = 0;
        // Subscribed after the scene's first frame and before the swipe, so it counts only
        // launches that the script causes.
        Subscription listen7 = Shoot::EventShoot.subscribe([&] { ++shots; });
        frames(14); // to t = 0.25, after the last move
        auto* anim = shoot().playerInstantiated->getComponentInChildren<Animator>();
        ASSERT_NE(anim, nullptr);
        EXPECT_EQ(anim->getBool("shoot"), c.shootParam);
        // Forty more frames are 0.667 s, enough for the delayed launch and for the parameter to be
        // lowered again.
        frames(40);
        listen7.reset();
        EXPECT_EQ(shots, c.launches ? 1 : 0);
        EXPECT_FALSE(anim->getBool("shoot")) << "the delayed call lowers it again";
        engine_.reset();
    }
}

// The kick starts as the swipe passes the threshold; the ball leaves 0.35 s later only if the
// pointer has moved since it was last read. A finger held still there takes no kick, and the
// kicker must not be seen swinging through a ball that stays put.
TEST_F(ShootTest, AFlickThatIsNotTakenIsNotShownAsAKick) {
    struct Case {
        const char* name;
        const char* timeline;
        bool launches;
    };
    // Both flicks pass the threshold with the move to y = 250, 130 px above the press, and go on
    // to 350. They differ only in the end: the first rests at 350 until 0.9 s, the second is
    // released 70 px higher, and that is still a movement.
    const Case cases[] = {
        {"held still past the threshold, released there",
         R"([{"t":0.1,"pointer":"down","x":270,"y":120},{"t":0.13,"pointer":"move","x":270,"y":250},
             {"t":0.16,"pointer":"move","x":270,"y":350},{"t":0.9,"pointer":"up","x":270,"y":350}])",
         false},
        {"released on the move",
         R"([{"t":0.1,"pointer":"down","x":270,"y":120},{"t":0.13,"pointer":"move","x":270,"y":250},
             {"t":0.16,"pointer":"move","x":270,"y":350},{"t":0.19,"pointer":"up","x":270,"y":420}])",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load("practice");
        frames(1);
        prepare(0, -20);
        SceneObject& kicker = *shoot().playerInstantiated;
        auto* anim = kicker.getComponentInChildren<Animator>();
        ASSERT_NE(anim, nullptr);
        // Where the kicker and the ball stand before the flick, kept to show later that a kick not
        // taken leaves both in place.
        const Vec3 stand = anim->transform().position();
        const Vec3 spot = ballPosition();
        int shots = 0;
        Subscription listen = Shoot::EventShoot.subscribe([&] { ++shots; });
        script(c.timeline);
        std::vector<std::string> states;
        for (int i = 0; i < 150; ++i) {
            frames(1);
            // Notes a state only when it changes, so 150 frames shrink to the short sequence that
            // the failure messages print.
            if (states.empty() || states.back() != anim->currentStateName())
                states.push_back(anim->currentStateName());
        }
        listen.reset();
        EXPECT_EQ(shots, c.launches ? 1 : 0);
        // The state "recover" is taken as the sign of a finished swing. Both cases must enter
        // "kick", but only a launch may go on to "recover".
        const bool swung = std::find(states.begin(), states.end(), "recover") != states.end();
        std::string seen;
        for (const auto& st : states)
            seen += st + "; ";
        EXPECT_EQ(swung, c.launches) << seen;
        EXPECT_NE(std::find(states.begin(), states.end(), "kick"), states.end()) << seen;
        if (!c.launches) {
            EXPECT_EQ(anim->currentStateName(), "idle") << seen;
            // Only the ground plane is compared; height is left out.
            const Vec3 back = anim->transform().position() - stand;
            EXPECT_LT(glm::length(Vec3(back.x, 0, back.z)), 0.05f) << "not back at the stand";
            const Vec3 moved = ballPosition() - spot;
            EXPECT_LT(glm::length(Vec3(moved.x, 0, moved.z)), 1e-3f) << "the ball stays on its spot";
            // The turn is still to play: the next flick kicks.
            const double t = engine_->time().realTimeAsDouble();
            char flick[400];
            std::snprintf(
                flick, sizeof flick,
                R"([{"t":%.3f,"pointer":"down","x":270,"y":120},{"t":%.3f,"pointer":"move","x":270,"y":250},)"
                R"({"t":%.3f,"pointer":"move","x":270,"y":350},{"t":%.3f,"pointer":"up","x":270,"y":420}])",
                t, t + 0.03, t + 0.06, t + 0.09);
            script(flick);
            Subscription again = Shoot::EventShoot.subscribe([&] { ++shots; });
            frames(40);
            // The first flick gave no shot and its listener is gone, so the one counted here comes
            // from the second flick.
            EXPECT_EQ(shots, 1);
        }
        engine_.reset();
    }
}

// The scoreboard's pause control stops time; while it is on, the pointer is no swipe, and a
// launch that was waiting when the pause came is dropped: by the time play resumes the pointer
// has been to the pause control.
TEST_F(ShootTest, NoSwipeIsReadWhilePaused) {
    struct Case {
        const char* name;
        double pauseAt; ///< seconds after the swipe starts that the pause control is clicked
        bool paused;
        bool launches;
    };
    // At -0.05 the pause comes before the press. At 0.12 it comes after the release at 0.09, but
    // before the launch, which waits 0.35 s from the threshold passed at about 0.03. The last case
    // is the control: the same flick has to launch when nothing pauses it.
    const Case cases[] = {
        {"swiped while paused", -0.05, true, false},
        {"paused while the launch waited", 0.12, true, false},
        {"not paused", 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load("practice");
        frames(1);
        prepare(0, -20);
        frames(30);
        SceneObject* pause = engine_->find("Scoreboard/TopBar/Pause");
        ASSERT_NE(pause, nullptr);
        // The control's centre in screen pixels, so that the scripted pointer really travels
        // there, as a player's would.
        const Vec2 control = Canvas::of(*pause)->rectOf(*pause, engine_->ui().screenSize())->center();
        auto* anim = shoot().playerInstantiated->getComponentInChildren<Animator>();
        const Vec3 spot = ballPosition();
        int shots = 0;
        Subscription listen = Shoot::EventShoot.subscribe([&] { ++shots; });

        // A flick that launches when nothing is paused; then the pointer goes to the pause
        // control, which is clicked to pause and again to resume.
        const double t = engine_->time().realTimeAsDouble() + 0.1;
        // Each event is kept with its time beside its text, because the pause clicks are added
        // after the pointer events but may belong before them.
        std::vector<std::pair<double, std::string>> events;
        auto pointer = [&](double at, const char* action, float x, float y) {
            char e[120];
            std::snprintf(e, sizeof e, R"({"t":%.3f,"pointer":"%s","x":%.1f,"y":%.1f})", at, action, x, y);
            events.emplace_back(at, e);
        };
        auto clickPause = [&](double at) {
            char e[120];
            std::snprintf(e, sizeof e, R"({"t":%.3f,"click":"Scoreboard/TopBar/Pause"})", at);
            events.emplace_back(at, e);
        };
        pointer(t, "down", 270, 120);
        pointer(t + 0.03, "move", 270, 250);
        pointer(t + 0.06, "move", 270, 350);
        pointer(t + 0.09, "up", 270, 420);
        pointer(t + 0.6, "move", control.x, control.y);
        if (c.paused) {
            clickPause(t + c.pauseAt);
            clickPause(t + 1.0);
        }
        // Puts the events in order of time; with a pause at -0.05 the click has to come ahead of
        // the press. The sort is stable, so events at the same time keep the order in which they
        // were added.
        std::stable_sort(events.begin(), events.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::string timeline;
        for (const auto& [at, e] : events)
            timeline += (timeline.empty() ? "[" : ",") + e;
        script((timeline + "]").c_str());

        // Stops between the two clicks: the pause is on by t + 0.12 at the latest and is lifted at
        // t + 1.0. The loop goes by real time, since game time stands still during the pause.
        while (engine_->time().realTimeAsDouble() < t + 0.9)
            frames(1);
        EXPECT_EQ(engine_->time().timeScale(), c.paused ? 0.0f : 1.0f);
        // These 90 frames are 1.5 s, which carries the test past the second click and leaves time
        // for a wrongly kept launch to show.
        frames(90);
        listen.reset();
        EXPECT_EQ(engine_->time().timeScale(), 1.0f) << "resumed";
        EXPECT_EQ(shots, c.launches ? 1 : 0);
        if (!c.launches) {
            const Vec3 moved = ballPosition() - spot;
            EXPECT_LT(glm::length(Vec3(moved.x, 0, moved.z)), 1e-3f) << "the ball stays on its spot";
            EXPECT_EQ(anim->currentStateName(), "idle") << "the kicker stands ready";
        }
        engine_.reset();
    }
}

TEST_F(ShootTest, LaunchVelocityFromTheSwipe) {
    load("practice");
    frames(1);
    prepare(0, -20);
    frames(1);
    // Press, swipe 480 px up, release 10 px further than the last held point.
    script(R"([{"t":0.1,"pointer":"down","x":270,"y":100},{"t":0.15,"pointer":"move","x":270,"y":400},
               {"t":0.2,"pointer":"move","x":270,"y":570},{"t":0.25,"pointer":"up","x":270,"y":580}])");
    // Taken inside the launch event, before steering, drag or gravity in later frames can alter
    // the velocity.
    Vec3 v0{0};
    Subscription listen8 = Shoot::EventShoot.subscribe([&] { v0 = ballVelocity(); });
    frames(60);
    listen8.reset();
    // dy = 480 px of 960: half the full-height 16.32 m/s; straight ahead at the turn's speed.
    EXPECT_NEAR(v0.y, 8.16f, 1e-3f);
    EXPECT_NEAR(v0.z, shoot()._zVelocity, 1e-3f);
    EXPECT_NEAR(v0.x, 0, 0.05f);
    EXPECT_TRUE(logged("player is shooting"));
    EXPECT_TRUE(logged("shoot "));
}

TEST_F(ShootTest, SteeringGainsAndTheControlLimit) {
    load("practice");
    frames(1);
    prepare(0, -20);
    // Calls the handlers directly instead of playing a script. The single move of 500 px launches
    // within the call, so the steering below can be checked call by call with no frame in between.
    shoot().mouseBegin(Vec3(270, 100, 0));
    shoot().mouseMove(Vec3(270, 600, 0)); // launch
    ASSERT_TRUE(logged("shoot "));
    Vec3 v = ballVelocity();
    // Steering is not symmetric: a pixel down takes 0.006 m/s from the rise, a pixel up adds
    // 0.017. Taking v afresh before each move keeps the effects apart.
    shoot().mouseMove(Vec3(270, 500, 0)); // 100 px down: -0.6 m/s
    EXPECT_NEAR(ballVelocity().y - v.y, -0.6f, 1e-4f);
    v = ballVelocity();
    shoot().mouseMove(Vec3(270, 600, 0)); // 100 px up: +1.7 m/s
    EXPECT_NEAR(ballVelocity().y - v.y, 1.7f, 1e-4f);
    v = ballVelocity();
    Vec3 w = shoot()._ball->angularVelocity();
    shoot().mouseMove(Vec3(370, 600, 0)); // 100 px right: sideways 100 * 15.04/540 * 0.8
    // 100 px of a 540 px width give 100 * 15.04 / 540 = 2.785. The spin about y gets all of it,
    // the sideways speed 0.8 of it, or 2.228 m/s.
    EXPECT_NEAR(ballVelocity().x - v.x, 100 * 15.039999f / 540 * 0.8f, 1e-3f);
    EXPECT_NEAR(shoot()._ball->angularVelocity().y - w.y, 100 * 15.039999f / 540, 1e-3f);
    EXPECT_TRUE(logged("player is not shooting this time"));

    // Within the control limit the call ends control without applying its movement.
    shoot()._ball->transform().setPosition(Vec3(0, 1, -shoot()._ballControlLimit + 0.5f));
    v = ballVelocity();
    shoot().mouseMove(Vec3(470, 900, 0));
    EXPECT_FALSE(shoot()._canControlBall);
    EXPECT_EQ(ballVelocity(), v);
    // Control is not given back by a further move: the velocity has to stay exactly as it was.
    shoot().mouseMove(Vec3(100, 100, 0));
    EXPECT_EQ(ballVelocity(), v);
}

TEST_F(ShootTest, ForwardSpeedIsHeldInFlight) {
    load("practice");
    frames(1);
    prepare(0, -25);
    shoot().mouseBegin(Vec3(270, 100, 0));
    shoot().mouseMove(Vec3(270, 500, 0));
    frames(20);
    Transform* parent = shoot()._ball->transform().parent();
    // The forward speed is kept along the parent's own z axis, which faces the goal, so the world
    // velocity is turned into that frame before the comparison.
    Vec3 local = parent->inverseTransformDirection(ballVelocity());
    EXPECT_NEAR(local.z, shoot()._zVelocity, 0.2f) << "held every frame against drag";
}

TEST_F(ShootTest, CollisionTagsEndTheLiveShot) {
    struct Case {
        const char* tag;
        bool stops;
        float speedFactor;
    };
    // The four named tags end the shot, but only the net also slows the ball, to a third: a speed
    // of 9 along z becomes 3. An untagged object changes neither, though the collision is still
    // announced.
    const Case cases[] = {{"Net", true, 1.0f / 3.0f},
                          {"Player", true, 1},
                          {"Obstacle", true, 1},
                          {"Wall", true, 1},
                          {"Untagged", false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        load("practice");
        frames(1);
        SceneObject& other = engine_->createObject("Other");
        other.setTag(c.tag);
        shoot()._ball->setVelocity(Vec3(3, 6, 9));
        int notices = 0;
        Subscription listen9 = Shoot::EventOnCollisionEnter.subscribe([&](const Collision&) { ++notices; });
        // Handed straight to the handler, so the velocity changes only by the rule for the tag and
        // not by a physical bounce.
        Collision col;
        col.gameObject = &other;
        shoot().onCollisionEnter(col);
        listen9.reset();
        EXPECT_EQ(notices, 1);
        EXPECT_EQ(shoot()._isShooting, !c.stops);
        Vec3 v = ballVelocity();
        EXPECT_NEAR(v.x, 3 * c.speedFactor, 1e-4f);
        EXPECT_NEAR(v.z, 9 * c.speedFactor, 1e-4f);
        engine_.reset();
    }
}

TEST_F(ShootTest, ABallKickedIntoTheNetHitsItAndSlows) {
    load("practice");
    frames(1);
    prepare(0, -20);
    // Without this the keeper could stop the ball before it reaches the net.
    keeperAside();
    shoot().mouseBegin(Vec3(270, 100, 0));
    // A move of 320 px is over the threshold, so the ball is launched in this call.
    shoot().mouseMove(Vec3(270, 420, 0));
    std::vector<std::string> hits;
    Subscription listen10 =
        Shoot::EventOnCollisionEnter.subscribe([&](const Collision& c) { hits.push_back(c.tag()); });
    // Two seconds of flight. The tags are gathered in a list because the ball may touch other
    // things besides the net.
    frames(120);
    listen10.reset();
    EXPECT_NE(std::find(hits.begin(), hits.end(), "Net"), hits.end());
    EXPECT_LT(ballPosition().z, 2.5f) << "never through the net";
    EXPECT_FALSE(shoot()._isShooting);
}

TEST_F(ShootTest, ShotsCountDownAfterTheKickInTheFiveModes) {
    struct Case {
        const char* mode;
        int taken;
    };
    // In the first five modes the kick itself uses up a shot; in the other four it leaves the
    // count alone.
    const Case cases[] = {{"kickoff", 1},   {"freekick", 1}, {"corner", 1}, {"penalty", 1}, {"timeattack", 1},
                          {"challenge", 0}, {"nomiss", 0},   {"arcade", 0}, {"practice", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        load(c.mode);
        frames(1);
        GoalDetermine::share->reset(); // only the kick's own rule counts here
        int before = GamePlay::instance->totalShots;
        shoot().mouseBegin(Vec3(270, 100, 0));
        shoot().mouseMove(Vec3(270, 600, 0));
        // Called again after the kick and once more before the last check, so that the goal's own
        // result does not change the count.
        GoalDetermine::share->reset();
        // Together with the 4 frames below this makes 152 frames, or 2.53 s, so the two checks
        // stand on either side of 2.5 s after the kick.
        frames(148); // 2.47 s
        EXPECT_EQ(GamePlay::instance->totalShots, before);
        GoalDetermine::share->reset();
        frames(4);
        EXPECT_EQ(GamePlay::instance->totalShots, before - c.taken);
        engine_.reset();
    }
}

TEST_F(ShootTest, DisableTouchWaitsForTheEndOfTheFrame) {
    load();
    frames(1);
    // The flag stays on for the rest of the current frame and drops once that frame has run, while
    // enabling takes effect at once.
    shoot().disableTouch();
    EXPECT_TRUE(shoot()._enableTouch);
    frames(1);
    EXPECT_FALSE(shoot()._enableTouch);
    shoot().enableTouch();
    EXPECT_TRUE(shoot()._enableTouch);
}

} // namespace
} // namespace topbin::test
