// The swipe read-out in the real "GamePlay" scene, driven by scripted flicks and F2: what it shows
// is what the shot controller decided, and the swipe sensitivity scales the swipe's gains alone.

#include "GameSceneFixture.h"

#include "engine/core/Random.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiPainter.h"
#include "engine/ui/UiSystem.h"
#include "game/keeper/GoalDetermine.h"
#include "game/shot/CameraManager.h"
#include "game/shot/Shoot.h"

#include <cmath>
#include <cstdio>
#include <optional>

namespace topbin::test {
namespace {

using Outcome = SwipeRecord::Outcome;

/// The words and round marks the UI draws, as a player would see them.
struct ReadoutPainter : UiPainter {
    std::vector<std::string> texts;
    std::vector<ScreenRect> textRects;
    std::vector<Vec2> dots;
    void fillRect(const ScreenRect&, Color, float) override {}
    void strokeRect(const ScreenRect&, Color, float, float) override {}
    void image(const ScreenRect&, const std::string&, Color, float) override {}
    void fillCircle(Vec2 centre, float, Color) override { dots.push_back(centre); }
    void fillTriangle(Vec2, Vec2, Vec2, Color) override {}
    void text(const ScreenRect& r, std::string_view t, float, Color, TextAnchor) override {
        texts.emplace_back(t);
        textRects.push_back(r);
    }
    bool shows(const std::string& t) const { return std::find(texts.begin(), texts.end(), t) != texts.end(); }
    bool dotAt(Vec2 p) const {
        return std::any_of(dots.begin(), dots.end(), [&](Vec2 d) { return glm::length(d - p) < 0.01f; });
    }
};

/// A timeline: F2 first (the read-out is off until then), then the flick's events at t0 + dt.
std::string withF2(const char* flick) { return std::string(R"([{"t":0.05,"key":"F2"},)") + flick + "]"; }

class SwipeReadoutTest : public GameScene {
protected:
    /// Plays a timeline on a fresh turn at (0, -23.25), where the ball flies at 24 m/s.
    void play(const std::string& timeline, int frameCount = 90) {
        engine_.reset();
        store_ = PrefsStore::inMemory(); // a player who has not asked for the read-out yet
        load("practice");
        frames(1);
        prepare(0, -23.25f);
        script(timeline.c_str());
        launch.reset();
        Subscription kicked = Shoot::EventShoot.subscribe([&] {
            Transform* parent = Shoot::share->_ball->transform().parent();
            launch = parent->inverseTransformDirection(Shoot::share->_ball->velocity());
        });
        frames(frameCount);
    }
    ReadoutPainter painted() {
        ReadoutPainter p;
        engine_->ui().paintAll(p, engine_->ui().screenSize());
        return p;
    }
    const SwipeRecord& record() { return Shoot::share->swipeRecord(); }
    std::optional<Vec3> launch; ///< the ball's velocity as launched, in the ball parent's frame
};

TEST_F(SwipeReadoutTest, ItShowsWhatTheShotControllerDecidedForEachFlick) {
    struct Case {
        const char* name;
        const char* flick;
        Outcome outcome;
        const char* headline; ///< "" for a launch, checked against the ball instead
        Vec2 press;
    };
    const Case cases[] = {
        {"straight up, released on the move",
         R"({"t":0.1,"pointer":"down","x":270,"y":120},{"t":0.13,"pointer":"move","x":270,"y":250},
            {"t":0.16,"pointer":"move","x":270,"y":350},{"t":0.19,"pointer":"up","x":270,"y":420})",
         Outcome::Launched,
         "",
         {270, 120}},
        {"up and to the left",
         R"({"t":0.1,"pointer":"down","x":270,"y":120},{"t":0.13,"pointer":"move","x":240,"y":250},
            {"t":0.16,"pointer":"move","x":210,"y":350},{"t":0.19,"pointer":"up","x":180,"y":430})",
         Outcome::Launched,
         "",
         {270, 120}},
        // The press and the finger's first step come in one frame: the swipe starts at the press.
        {"a fast flick, pressed and moved within one frame",
         R"({"t":0.105,"pointer":"down","x":270,"y":120},{"t":0.11,"pointer":"move","x":270,"y":200},
            {"t":0.13,"pointer":"move","x":270,"y":300},{"t":0.16,"pointer":"up","x":270,"y":420})",
         Outcome::Launched,
         "",
         {270, 120}},
        {"never past the line",
         R"({"t":0.1,"pointer":"down","x":270,"y":150},{"t":0.15,"pointer":"move","x":270,"y":242},
            {"t":0.2,"pointer":"up","x":270,"y":242})",
         Outcome::TooShort,
         "too short: 92 of 100 px",
         {270, 150}},
        {"past the line, released back inside it",
         R"({"t":0.1,"pointer":"down","x":270,"y":120},{"t":0.13,"pointer":"move","x":270,"y":250},
            {"t":0.16,"pointer":"up","x":270,"y":200})",
         Outcome::TooShort,
         "too short: 80 of 100 px",
         {270, 120}},
        {"a tap",
         R"({"t":0.1,"pointer":"down","x":270,"y":150},{"t":0.2,"pointer":"up","x":270,"y":150})",
         Outcome::ReleasedWithoutMoving,
         "released without moving",
         {270, 150}},
        {"down the screen",
         R"({"t":0.1,"pointer":"down","x":270,"y":500},{"t":0.15,"pointer":"move","x":270,"y":300},
            {"t":0.2,"pointer":"up","x":270,"y":200})",
         Outcome::NotUpward,
         "not up the screen: 200 px below the press",
         {270, 500}},
        // The pointer's lift follows through the finger's last step: the kick point is above the
        // last point the finger showed, and the read-out draws it there.
        {"past the line, lifted where it last showed",
         R"({"t":0.1,"pointer":"down","x":270,"y":120},{"t":0.13,"pointer":"move","x":270,"y":250},
            {"t":0.16,"pointer":"move","x":270,"y":350},{"t":0.25,"pointer":"up","x":270,"y":350})",
         Outcome::Launched,
         "",
         {270, 120}},
        // Held still past the line: lifted before the last launch call was due, the lift follows
        // through and kicks, even after an earlier call found the finger still; lifted after it,
        // the flick was held.
        {"past the line, held still, lifted before any launch call",
         R"({"t":0.1,"pointer":"down","x":270,"y":120},{"t":0.13,"pointer":"move","x":270,"y":250},
            {"t":0.16,"pointer":"move","x":270,"y":350},{"t":0.45,"pointer":"up","x":270,"y":350})",
         Outcome::Launched,
         "",
         {270, 120}},
        {"past the line, held still, lifted between the launch calls",
         R"({"t":0.1,"pointer":"down","x":270,"y":120},{"t":0.13,"pointer":"move","x":270,"y":250},
            {"t":0.16,"pointer":"move","x":270,"y":350},{"t":0.49,"pointer":"up","x":270,"y":350})",
         Outcome::Launched,
         "",
         {270, 120}},
        {"past the line, held still, lifted after the last launch call",
         R"({"t":0.1,"pointer":"down","x":270,"y":120},{"t":0.13,"pointer":"move","x":270,"y":250},
            {"t":0.16,"pointer":"move","x":270,"y":350},{"t":0.55,"pointer":"up","x":270,"y":350})",
         Outcome::HeldTooLong,
         "held too long: lift within 0.35 s",
         {270, 120}},
        {"past the line, held there",
         R"({"t":0.1,"pointer":"down","x":270,"y":120},{"t":0.13,"pointer":"move","x":270,"y":250},
            {"t":0.16,"pointer":"move","x":270,"y":350},{"t":0.9,"pointer":"up","x":270,"y":350})",
         Outcome::HeldTooLong,
         "held too long: lift within 0.35 s",
         {270, 120}},
        {"paused while the kick was due",
         R"({"t":0.1,"pointer":"down","x":270,"y":120},{"t":0.13,"pointer":"move","x":270,"y":250},
            {"t":0.16,"pointer":"move","x":270,"y":350},{"t":0.19,"pointer":"up","x":270,"y":420},
            {"t":0.3,"click":"Scoreboard/TopBar/Pause"},{"t":0.8,"click":"Scoreboard/TopBar/Pause"})",
         Outcome::Paused,
         "paused before the kick",
         {270, 120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        play(withF2(c.flick));
        const SwipeRecord& r = record();
        ASSERT_EQ(r.flick, 1);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(launch.has_value(), c.outcome == Outcome::Launched);
        EXPECT_FLOAT_EQ(r.minDistance, Shoot::share->minDistance);
        const ReadoutPainter p = painted();
        if (c.outcome == Outcome::Launched) {
            ASSERT_TRUE(launch);
            // The words are the ball's own launch: lift, sideways aim and forward speed.
            EXPECT_NEAR(r.lift, launch->y, 1e-4f);
            EXPECT_NEAR(r.side, launch->x, 1e-4f);
            EXPECT_NEAR(r.forward, launch->z, 1e-4f);
            EXPECT_FLOAT_EQ(r.forward, 24);
            EXPECT_NEAR(r.aimDegrees, std::atan2(launch->x, launch->z) * kRad2Deg, 1e-3f);
            char words[96];
            const long deg = std::lround(std::fabs(r.aimDegrees));
            std::snprintf(words, sizeof words, "lift %.1f m/s, aim %s, 24 m/s", double(launch->y),
                          deg == 0 ? "straight" : (std::to_string(deg) + "\xC2\xB0 left").c_str());
            EXPECT_TRUE(p.shows("KICK"));
            EXPECT_TRUE(p.shows(words)) << words;
            // The aim came from where the finger lifted, and the kick point is the last sample.
            EXPECT_EQ(r.aimPoint, r.samples.back());
            EXPECT_TRUE(p.dotAt(r.aimPoint));
        } else {
            EXPECT_TRUE(p.shows("NO KICK"));
            EXPECT_TRUE(p.shows(c.headline)) << swipeHeadline(r);
        }
        // Every point the controller read is drawn, the press first.
        ASSERT_FALSE(r.samples.empty());
        EXPECT_EQ(r.samples.front(), c.press);
        for (const Vec2& s : r.samples)
            EXPECT_TRUE(p.dotAt(s)) << s.x << "," << s.y;
        if (r.crossing >= 0) {
            const Vec2 at = r.samples[size_t(r.crossing)];
            EXPECT_GT(glm::length(at - r.samples.front()), r.minDistance);
            for (int i = 1; i < r.crossing; ++i) {
                const Vec2 d = r.samples[size_t(i)] - r.samples.front();
                EXPECT_FALSE(glm::length(d) > r.minDistance && d.y > 0) << "an earlier sample was past it";
            }
        }
        engine_.reset();
    }
}

// A flick that ends on the ball itself: the launch ray meets the ball, and no kick is taken.
TEST_F(SwipeReadoutTest, AFlickLiftedOverTheBallSaysSo) {
    load("practice");
    frames(1);
    prepare(0, -23.25f);
    frames(1);
    const Vec3 ball = CameraManager::share->_cameraMainComponent->worldToScreenPoint(
        Shoot::share->_ball->transform().position());
    ASSERT_GT(ball.y, Shoot::share->minDistance + 20) << "room below the ball for a swipe up to it";
    char flick[400];
    std::snprintf(
        flick, sizeof flick,
        R"({"t":0.2,"pointer":"down","x":%.1f,"y":%.1f},{"t":0.23,"pointer":"move","x":%.1f,"y":%.1f},)"
        R"({"t":0.26,"pointer":"up","x":%.1f,"y":%.1f})",
        ball.x, ball.y - Shoot::share->minDistance - 15, ball.x, ball.y - 2, ball.x, ball.y);
    script(withF2(flick).c_str());
    int shots = 0;
    Subscription kicked = Shoot::EventShoot.subscribe([&] { ++shots; });
    frames(50);
    EXPECT_EQ(shots, 0);
    EXPECT_EQ(record().outcome, Outcome::OverTheBall);
    EXPECT_TRUE(painted().shows("released over the ball"));
}

TEST_F(SwipeReadoutTest, AFlickMadeWhileTheLastShotIsStillOnIsReadAsTooEarly) {
    // A kick into the empty goal, then a flick during the wait for the next ball.
    load("practice");
    frames(1);
    keeperAside();
    prepare(0, -23.25f);
    script(withF2(R"({"t":0.1,"pointer":"down","x":270,"y":120},{"t":0.13,"pointer":"move","x":270,"y":250},
                     {"t":0.16,"pointer":"move","x":270,"y":350},{"t":0.19,"pointer":"up","x":270,"y":420})")
               .c_str());
    bool over = false;
    Subscription result = GoalDetermine::EventFinishShoot.subscribe([&](bool, Area) { over = true; });
    for (int i = 0; i < 400 && !over; ++i)
        frames(1);
    ASSERT_TRUE(over);
    ASSERT_TRUE(record().launched());
    const double t = now() + 0.1;
    char flick[300];
    std::snprintf(
        flick, sizeof flick,
        R"([{"t":%.3f,"pointer":"down","x":270,"y":120},{"t":%.3f,"pointer":"move","x":270,"y":300},)"
        R"({"t":%.3f,"pointer":"up","x":270,"y":420}])",
        t, t + 0.03, t + 0.06);
    script(flick);
    frames(12);
    EXPECT_EQ(record().flick, 2);
    EXPECT_EQ(record().outcome, Outcome::TurnOver);
    EXPECT_TRUE(painted().shows("too early: the next ball is not ready"));
}

// What it shows stays until the next flick starts; F2 switches it and stores the choice.
TEST_F(SwipeReadoutTest, F2SwitchesItAndItStaysUntilTheNextFlick) {
    play(R"([{"t":0.1,"pointer":"down","x":270,"y":120},{"t":0.13,"pointer":"move","x":270,"y":250},
             {"t":0.19,"pointer":"up","x":270,"y":420},
             {"t":1.6,"key":"F2"},{"t":1.7,"key":"F2"},{"t":2.0,"pointer":"down","x":270,"y":120}])",
         30);
    ASSERT_TRUE(record().launched());
    EXPECT_EQ(get(keys::kSwipeReadout), 0);
    EXPECT_FALSE(painted().shows("KICK")) << "off until asked for";
    until(1.65);
    EXPECT_EQ(get(keys::kSwipeReadout), 1);
    EXPECT_TRUE(painted().shows("KICK")) << "a shot already taken shows at once";
    until(1.75);
    EXPECT_EQ(get(keys::kSwipeReadout), 0);
    EXPECT_FALSE(painted().shows("KICK"));
    engine_->prefs().setInt(keys::kSwipeReadout, 1);
    until(1.8);
    prepare(0, -23.25f);
    until(1.95);
    EXPECT_TRUE(painted().shows("KICK")) << "through the next turn's start";
    until(2.05);
    EXPECT_EQ(record().flick, 2);
    const ReadoutPainter p = painted();
    EXPECT_FALSE(p.shows("KICK")) << "the next press clears it while it is read";
    EXPECT_FALSE(p.dotAt(Vec2(270, 250))) << "and its points";
}

// The words sit under the top bar and clear of its controls in both orientations, with the
// player's larger type and mirrored sides too, and high above the ball, where swipes start.
TEST_F(SwipeReadoutTest, ItsWordsStayClearOfTheControlsAndTheBall) {
    struct Case {
        Vec2 size;
        UiLook look;
    };
    const Case cases[] = {{{540, 960}, {}},
                          {{960, 540}, {}},
                          {{540, 960}, {false, 1.5f}},
                          {{960, 540}, {false, 1.5f}},
                          {{540, 960}, {true, 1.0f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.size.x)) + " text " + std::to_string(c.look.textScale) +
                     (c.look.mirrored ? " mirrored" : ""));
        store_ = PrefsStore::inMemory();
        load("practice");
        engine_->screen().setSize(int(c.size.x), int(c.size.y));
        engine_->ui().setLook(c.look);
        frames(1);
        prepare(0, -23.25f);
        script(
            withF2(R"({"t":0.1,"pointer":"down","x":270,"y":120},{"t":0.13,"pointer":"move","x":270,"y":250},
                         {"t":0.19,"pointer":"up","x":270,"y":420})")
                .c_str());
        frames(40);
        ASSERT_TRUE(record().launched()) << swipeHeadline(record());
        const Vec3 ball = CameraManager::share->_cameraMainComponent->worldToScreenPoint(
            Vec3(Shoot::share->BallPositionX(), 0.16f, Shoot::share->BallPositionZ()));
        const ReadoutPainter p = painted();
        std::vector<ScreenRect> controls;
        for (const char* path : {"Scoreboard/TopBar", "KeeperPanels/Replay"}) {
            SceneObject* o = engine_->find(path);
            ASSERT_NE(o, nullptr) << path;
            controls.push_back(*Canvas::of(*o)->rectOf(*o, c.size));
        }
        int lines = 0;
        for (size_t i = 0; i < p.texts.size(); ++i) {
            if (p.texts[i] != "KICK" && p.texts[i].rfind("lift ", 0) != 0) continue;
            ++lines;
            const ScreenRect& r = p.textRects[i];
            for (const ScreenRect& k : controls)
                EXPECT_FALSE(r.overlaps(k)) << p.texts[i];
            EXPECT_GT(r.min.y, ball.y + Shoot::share->minDistance)
                << "a swipe from the ball passes the line first";
            EXPECT_GE(r.height(), 18) << "type large enough to read";
            if (c.look.textScale > 1) {
                EXPECT_GT(r.height(), 20) << "the player's larger type";
            }
            EXPECT_GE(r.min.x, 0);
            EXPECT_LE(r.max.x, c.size.x);
            EXPECT_LE(ReadoutPainter::estimatedTextWidth(p.texts[i], r.height()), c.size.x);
        }
        EXPECT_EQ(lines, 2);
        engine_.reset();
    }
}

// A multiplier on the gains: at 100, or unset, or out of range, the ball flies exactly as it
// always did; at 50 and 200 the lift and the bend scale, the aim and the forward speed do not.
TEST_F(SwipeReadoutTest, SwipeSensitivityScalesTheGainsAndNothingElse) {
    struct Run {
        std::vector<Vec3> path;
        SwipeRecord record;
        std::vector<std::string> tag; ///< what the UI drew
    };
    auto run = [&](std::optional<int> percent) {
        Run out;
        store_ = PrefsStore::inMemory();
        load("practice");
        Random::seed(1);
        if (percent) engine_->prefs().setInt(keys::kSwipeSensitivity, *percent);
        frames(1);
        keeperAside();
        prepare(0, -23.25f);
        script(
            withF2(R"({"t":0.1,"pointer":"down","x":270,"y":120},{"t":0.13,"pointer":"move","x":270,"y":250},
                         {"t":0.19,"pointer":"up","x":270,"y":420},
                         {"t":0.6,"pointer":"down","x":270,"y":400},{"t":0.63,"pointer":"move","x":320,"y":430},
                         {"t":0.66,"pointer":"move","x":370,"y":460},{"t":0.69,"pointer":"up","x":420,"y":470})")
                .c_str());
        for (int i = 0; i < 70; ++i) {
            frames(1);
            out.path.push_back(Shoot::share->_ball->transform().position());
        }
        out.record = record();
        out.tag = painted().texts;
        engine_.reset();
        return out;
    };
    const Run unset = run(std::nullopt);
    ASSERT_TRUE(unset.record.launched());
    ASSERT_GT(unset.record.bends, 0);
    EXPECT_FLOAT_EQ(unset.record.gain, 1);
    for (std::optional<int> same :
         {std::optional<int>(100), std::optional<int>(300), std::optional<int>(49)}) {
        SCOPED_TRACE(*same);
        const Run r = run(same);
        EXPECT_EQ(r.path, unset.path) << "bit for bit";
        EXPECT_EQ(r.record.lift, unset.record.lift);
    }
    struct Case {
        int percent;
        float factor;
    };
    for (const Case c : {Case{50, 0.5f}, Case{200, 2.0f}, Case{150, 1.5f}}) {
        SCOPED_TRACE(c.percent);
        const Run r = run(c.percent);
        ASSERT_TRUE(r.record.launched());
        EXPECT_FLOAT_EQ(r.record.gain, c.factor);
        const std::string said = "KICK  (swipe sensitivity " + std::to_string(c.percent) + "%)";
        EXPECT_NE(std::find(r.tag.begin(), r.tag.end(), said), r.tag.end()) << said;
        EXPECT_FLOAT_EQ(r.record.lift, unset.record.lift * c.factor);
        EXPECT_EQ(r.record.side, unset.record.side) << "the aim is where the finger points";
        EXPECT_EQ(r.record.forward, unset.record.forward);
        EXPECT_EQ(r.record.bends, unset.record.bends);
        EXPECT_FLOAT_EQ(r.record.bendSide, unset.record.bendSide * c.factor);
        EXPECT_FLOAT_EQ(r.record.bendLift, unset.record.bendLift * c.factor);
    }
}

// The finger in flight: the read-out adds what the steering calls applied to the ball, and says
// when they stopped at the control limit.
TEST_F(SwipeReadoutTest, BendingInFlightIsAddedToTheKicksReadout) {
    load("practice");
    frames(1);
    engine_->prefs().setInt(keys::kSwipeReadout, 1);
    prepare(0, -23.25f);
    Shoot& s = *Shoot::share;
    s.mouseBegin(Vec3(270, 100, 0));
    s.mouseMove(Vec3(270, 600, 0));
    ASSERT_TRUE(s.swipeRecord().launched());
    Transform* parent = s._ball->transform().parent();
    const Vec3 before = parent->inverseTransformDirection(s._ball->velocity());
    s.mouseBegin(Vec3(270, 600, 0));
    s.mouseMove(Vec3(370, 500, 0));
    const Vec3 after = parent->inverseTransformDirection(s._ball->velocity());
    EXPECT_EQ(s.swipeRecord().flick, 1) << "a press in flight is part of the same shot";
    EXPECT_EQ(s.swipeRecord().bends, 1);
    EXPECT_NEAR(s.swipeRecord().bendSide, after.x - before.x, 1e-4f);
    EXPECT_NEAR(s.swipeRecord().bendLift, after.y - before.y, 1e-4f);
    EXPECT_TRUE(painted().shows("bend 2.2 m/s right, lift -0.6 m/s"));

    s._ball->transform().setPosition(Vec3(0, 1, -s._ballControlLimit + 0.5f));
    s.mouseMove(Vec3(470, 500, 0));
    EXPECT_TRUE(s.swipeRecord().bendRefused);
    EXPECT_EQ(s.swipeRecord().bends, 1);
    char refused[80];
    std::snprintf(refused, sizeof refused, "no bend within %.0f m of the goal line",
                  double(s._ballControlLimit));
    EXPECT_TRUE(painted().shows(refused));
}

} // namespace
} // namespace topbin::test
