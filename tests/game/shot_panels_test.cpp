// The shot's and the automatic shooter's tuning panels in the real "GamePlay" scene, driven by
// scripted presses where a player's finger would land: on a slider's track at a fraction of its
// length, on a drop-down's rows, on toggles and buttons.

#include "GameSceneFixture.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Collision.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/Toggle.h"
#include "game/ai/ShootAI.h"
#include "game/keeper/GoalDetermine.h"
#include "game/sound/SoundManager.h"
#include "game/tuning/ShootAIDebug.h"
#include "game/tuning/ShootDebug.h"

#include <cstdio>
#include <string>

namespace topbin::test {
namespace {

// Drives the shooter and shot panels through scripted input and checks that controls, the game
// values behind them and their labels agree. SetUp opens practice mode and presses F1, so a test
// starts with the panels showing. A touch goes one way: slide and choose turn a widget's rectangle
// on screen into a point, at writes it as a JSON entry, and press times the entries, hands them to
// the script and runs the frames that play them. Checks then read the game objects or the widgets.
// Some tests raise the game's events directly instead.
class ShotPanelsTest : public GameScene {
protected:
    void SetUp() override {
        GameScene::SetUp();
        open("practice");
    }
    // Tests also call this midway to change mode. The new scene gets two frames before F1 is sent,
    // and the helpers below need the panels it shows.
    void open(const std::string& mode) {
        load(mode);
        frames(2);
        press({R"({"t": 0, "key": "F1"})"});
        ASSERT_TRUE(engine_->find("ShotPanels/Panels")->activeInHierarchy());
    }
    Vec2 screen() const { return Vec2(float(engine_->screen().width()), float(engine_->screen().height())); }
    template <class W> W& widget(const std::string& path) {
        SceneObject* o = engine_->find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o->getComponent<W>();
    }
    /// Runs the given timeline entries (their "t" relative to now) and the frames they need.
    void press(std::vector<std::string> entries) {
        // Script times are on the real-time clock, so entries written with t 0 are shifted from
        // what it reads now.
        const double now = engine_->time().realTimeAsDouble();
        std::string json = "[";
        for (size_t i = 0; i < entries.size(); ++i) {
            // Re-time every entry to a frame of its own, from the next frame on.
            std::string e = entries[i];
            // The six characters must match exactly, space included, because that many are
            // replaced. With the clock at 2.0, a down and an up become 2.05 and 2.10. An entry
            // without this text keeps its own time.
            const size_t t = e.find("\"t\": 0");
            if (t != std::string::npos)
                e.replace(t, 6, "\"t\": " + std::to_string(now + 0.05 * double(i + 1)));
            json += (i ? "," : "") + e;
        }
        json += "]";
        script(json.c_str());
        // At 60 frames a second three frames cover the 0.05 s between entries, and three more let
        // the last one take effect: two entries run 9 frames, or 0.15 s, with the last due at 0.10
        // s.
        frames(int(entries.size()) * 3 + 3);
    }
    std::string at(const char* action, Vec2 p) {
        char buf[128];
        std::snprintf(buf, sizeof buf, R"({"t": 0, "pointer": "%s", "x": %.3f, "y": %.3f})", action, p.x,
                      p.y);
        return buf;
    }
    /// A press and release on a slider's track at fraction `t` of it (beyond 0..1: past an end).
    void slide(const std::string& path, float t) {
        auto view = Canvas::viewOf(widget<Slider>(path), screen());
        ASSERT_TRUE(view) << path << " is not shown";
        const ScreenRect& r = view->rect;
        // The track is shorter than the widget by this radius at each end, and the figures have to
        // agree with the slider's own layout or fractions land in the wrong place. A widget 200 by
        // 20 gives a radius of 8.4 and a track from 8.4 to 191.6, so t = 0.5 presses at 100.
        const float radius = std::min(r.height() * 0.42f, r.width() * 0.25f);
        const float left = r.min.x + radius, right = r.max.x - radius;
        Vec2 p(left + (right - left) * t, r.center().y);
        // On that same widget t = 1.2 computes 228.24 and is pulled back to 199.5, which is beyond
        // the track's end but still hits the slider.
        p.x = std::clamp(p.x, r.min.x + 0.5f, r.max.x - 0.5f); // still on the widget
        press({at("down", p), at("up", p)});
    }
    void click(const std::string& path) { press({R"({"t": 0, "click": ")" + path + "\"}"}); }
    /// Opens a drop-down and taps one of its rows.
    void choose(const std::string& path, int row) {
        click(path);
        auto& d = widget<Dropdown>(path);
        // The row rectangles only make sense while the list is open, so a click that did not open
        // it ends the helper before the tap.
        ASSERT_TRUE(d.isOpen());
        auto view = Canvas::viewOf(d, screen());
        ASSERT_TRUE(view);
        const Vec2 p = d.rowRect(*view, row).center();
        press({at("down", p), at("up", p)});
    }
    // Looked up on each call instead of being kept, because open can load a scene in the middle of
    // a test.
    ShootAI& ai() { return *ShootAI::shareAI; }
    static constexpr const char* kShooter = "ShotPanels/Panels/Shooter/";
    static constexpr const char* kShot = "ShotPanels/Panels/Shot/";
    std::string shooter(const char* name) { return std::string(kShooter) + name; }
    std::string shot(const char* name) { return std::string(kShot) + name; }
    std::string text(const std::string& path) { return widget<TextLabel>(path).text; }
};

TEST_F(ShotPanelsTest, TheSideDropDownPicksLeftRightOrBoth) {
    EXPECT_EQ(ai()._shootDirection, Direction::Both);
    EXPECT_EQ(widget<Dropdown>(shooter("Side")).captionText(), "Both");
    // Both is also the starting value, so it is picked after Right; picked first, it would pass
    // even if its row did nothing.
    for (auto [row, side] : {std::pair(0, Direction::Left), std::pair(1, Direction::Right),
                             std::pair(2, Direction::Both), std::pair(1, Direction::Right)}) {
        choose(shooter("Side"), row);
        EXPECT_EQ(ai()._shootDirection, side) << row;
    }
}

TEST_F(ShotPanelsTest, TheShooterSlidersSetItsLevelsAndShowTheHeights) {
    slide(shooter("CurveLevel"), 0.99f);
    EXPECT_NEAR(ai()._curveLevel, 0.99f, 1e-4f);
    slide(shooter("Difficulty"), 0);
    EXPECT_EQ(ai()._difficulty, 0);
    slide(shooter("Difficulty"), 1.2f);
    EXPECT_EQ(ai()._difficulty, 1) << "past the end";
    struct Case {
        float at;
        float yMiddle, yEnd;
    };
    // Both heights start at 0.145 and rise linearly to 4.3 and 3.5. At 0.99 the middle height is
    // 0.145 + 0.99 * 4.155 = 4.25845 and the end height 0.145 + 0.99 * 3.355 = 3.46645. The
    // fractions -0.2 and 1.2 must stop at the ends.
    for (const Case& c : {Case{-0.2f, 0.145f, 0.145f}, Case{1.2f, 4.3f, 3.5f},
                          Case{0.99f, 4.25845f, 3.46645f}, Case{0.5f, 2.2225f, 1.8225f}}) {
        SCOPED_TRACE(c.at);
        slide(shooter("YMiddleSlider"), c.at);
        slide(shooter("YEndSlider"), c.at);
        EXPECT_NEAR(ai().yMiddle, c.yMiddle, 1e-4f);
        EXPECT_NEAR(ai().yEnd, c.yEnd, 1e-4f);
        // The label is compared with the live value, not with the table, so the small error the
        // checks above allow cannot make the text differ.
        EXPECT_EQ(text(shooter("YMiddle")), toText(ai().yMiddle));
        EXPECT_EQ(text(shooter("YEnd")), toText(ai().yEnd));
    }
}

TEST_F(ShotPanelsTest, TheButtonFiresAnAutomaticShotWhoseBendTheReadOutShows) {
    keeperAside();
    prepare(-4, -26);
    frames(1);
    click(shooter("PlayerShoots"));
    EXPECT_FALSE(ai().willBeShootByUser);
    slide(shooter("CurveLevel"), 1);
    // A marker that stays in place unless the event fires, which the assertion after the click
    // tests for.
    float bend = 99;
    Subscription listen = ShootAI::EventChangeCurveRange.subscribe([&](float b) { bend = b; });
    click(shooter("Shoot"));
    // Ending the subscription keeps bend at this shot's value; the events raised by hand further
    // down no longer write to it.
    listen.reset();
    ASSERT_NE(bend, 99) << "a path was built";
    EXPECT_TRUE(ai().isShootByAI());
    frames(10);
    EXPECT_GT(ai()._cachedTrans->position().z, -26 + 3) << "and the ball flies";
    auto& readOut = widget<Slider>(shooter("CurveRange"));
    // The slider shows where the bend lies between the two limits, as 0 to 1. With limits of -2
    // and 2, a bend of 1 would read 0.75.
    EXPECT_NEAR(readOut.value(), (bend - ai()._maxLeft) / (ai()._maxRight - ai()._maxLeft), 1e-6f);
    EXPECT_TRUE(readOut.value() < 0.05f || readOut.value() > 0.95f) << "a full bend lies at an end";
    char want[32];
    std::snprintf(want, sizeof want, "%.4f", double(bend));
    EXPECT_EQ(text(shooter("Curve")), want);
    // The ends of the allowed range.
    ShootAI::EventChangeCurveRange(ai()._maxLeft);
    EXPECT_EQ(readOut.value(), 0);
    ShootAI::EventChangeCurveRange(ai()._maxRight);
    EXPECT_EQ(readOut.value(), 1);
    // Its handle is a read-out: a press does not move it.
    slide(shooter("CurveRange"), 0.3f);
    // Still the 1 left by the event above; a handle that obeyed the press would read about 0.3.
    EXPECT_EQ(readOut.value(), 1);
    click(shooter("PlayerShoots"));
    EXPECT_TRUE(ai().willBeShootByUser);
}

TEST_F(ShotPanelsTest, TheBallSpotSlidersStoreTheNextRepeatedTurnsSpot) {
    // Only the coordinate on the slider's own axis is compared; the other one is a filler 0.
    struct Case {
        const char* mode;
        const char* slider;
        float at;
        float x, z;
        const char* label;
    };
    // The far end of the z track depends on the mode: -30 in practice, -55 in freekick. Half of
    // the practice track is -23.25, which is stored as -23. The z label drops the minus sign,
    // while the x label keeps it.
    const Case cases[] = {
        {"practice", "BallZSlider", 0, 0, -16.5f, "16.50m"},
        {"freekick", "BallZSlider", 0, 0, -16.5f, "16.50m"},
        {"practice", "BallZSlider", 1, 0, -30, "30.00m"},
        {"freekick", "BallZSlider", 1, 0, -55, "55.00m"},
        {"practice", "BallZSlider", 0.5f, 0, -23, "23.00m"},
        {"practice", "BallXSlider", 0.5f, 0, 0, "00.00m"},
        {"practice", "BallXSlider", 1, 15, 0, "15.00m"},
        {"practice", "BallXSlider", 0, -15, 0, "-15.00m"},
        {"corner", "BallXSlider", 0.99f, 45, 0, "45.00m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.slider << " " << c.at);
        open(c.mode);
        Shoot& s = *Shoot::share;
        const float otherX = s.BallPositionX(), otherZ = s.BallPositionZ();
        if (c.at == 0.5f) slide(shot(c.slider), 0.1f); // the handle starts there: move it first
        // Read after the extra slide, whereas otherX and otherZ date from before it, so the last
        // position check covers both slides.
        const float beforeX = s.BallPositionX(), beforeZ = s.BallPositionZ();
        slide(shot(c.slider), c.at);
        const bool isZ = std::string(c.slider) == "BallZSlider";
        EXPECT_EQ(s.BallPositionZ(), isZ ? c.z : beforeZ);
        EXPECT_EQ(s.BallPositionX(), isZ ? beforeX : c.x);
        EXPECT_EQ(isZ ? s.BallPositionX() : s.BallPositionZ(), isZ ? otherX : otherZ) << "the other stays";
        EXPECT_EQ(text(shot(isZ ? "BallZLabel" : "BallXLabel")), c.label);
    }
    // The next repeated turn is prepared there.
    open("practice");
    slide(shot("BallZSlider"), 1);
    slide(shot("BallXSlider"), 1);
    // The sliders only store a spot; the ball's position is checked once this button has repeated
    // the turn.
    click("KeeperPanels/Panels/SameTurn");
    const Vec3 ball = Shoot::share->_cachedTrans->position();
    EXPECT_NEAR(ball.x, 15, 1e-4f);
    EXPECT_NEAR(ball.z, -30, 1e-4f);
}

TEST_F(ShotPanelsTest, SpeedAndControlLimitFollowTheirSlidersAndTheTurn) {
    Shoot& s = *Shoot::share;
    slide(shot("SpeedSlider"), 0.5f);
    EXPECT_FLOAT_EQ(s._zVelocity, 24);
    EXPECT_EQ(text(shot("SpeedLabel")), "24.00m");
    // The track spans 0 to 10 and the limit is cut down to a whole number: 0.37 gives 3.7 and so
    // 3, 0.99 gives 9.9 and so 9, and 10 needs the very end.
    for (auto [at, limit] :
         {std::pair(0.37f, 3.0f), std::pair(0.99f, 9.0f), std::pair(1.0f, 10.0f), std::pair(0.0f, 0.0f)}) {
        slide(shot("LimitSlider"), at);
        EXPECT_EQ(s._ballControlLimit, limit) << at;
        EXPECT_EQ(text(shot("LimitLabel")), toText(limit));
    }
    // A new turn recomputes the speed from the distance; the slider and label follow.
    prepare(0, -16.5f);
    // The handle stood at the middle before the turn, so 0 proves that it followed the new speed
    // of 18 to the low end.
    EXPECT_EQ(widget<Slider>(shot("SpeedSlider")).value(), 0);
    EXPECT_EQ(text(shot("SpeedLabel")), "18.00m");
    // The opposite direction: the limit arrives by event and the handle must move to 7 / 10.
    Shoot::EventChangeBallLimit(7);
    EXPECT_FLOAT_EQ(widget<Slider>(shot("LimitSlider")).value(), 0.7f);
}

TEST_F(ShotPanelsTest, TheWallAndTheNetSoundWhenTheBallHitsThem) {
    auto playing = [&](const char* cue) {
        for (Transform* c : SoundManager::share->transform().children())
            if (c->gameObject().name() == cue)
                if (auto* a = c->gameObject().getComponent<AudioSource>(); a && a->isPlaying()) return true;
        return false;
    };
    for (auto [tag, cue] : {std::pair("Player", ""), std::pair("Obstacle", ""),
                            std::pair("Wall", "Ball_Hit_Player_Wall"), std::pair("Net", "Ball_Hit_Net")}) {
        SCOPED_TRACE(tag);
        // A fresh scene for each tag, so that a cue started by the previous one is not counted as
        // playing.
        load("practice");
        frames(2);
        SceneObject& other = engine_->createObject("Other");
        other.setTag(tag);
        Collision hit;
        hit.gameObject = &other;
        // The contact is built by hand and only names the object hit, so no ball has to fly. Both
        // cues are then checked, which also catches a tag that starts the wrong one.
        Shoot::EventOnCollisionEnter(hit);
        for (const char* c : {"Ball_Hit_Player_Wall", "Ball_Hit_Net"})
            EXPECT_EQ(playing(c), std::string(c) == cue) << c;
    }
}

} // namespace
} // namespace topbin::test
