// The fortune wheel on the real "MainMenu" scene, spun by scripted clicks on its buttons: what it
// pays, where it stands when drawn, the counter and balance it moves, and the spin button giving
// way to the advert button when the chances run out.

#include "GameSceneFixture.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiPainter.h"
#include "engine/ui/UiSystem.h"
#include "game/flow/FortuneWheelManager.h"
#include "game/flow/WheelPrizes.h"
#include "game/flow/menumanager.h"

#include <cmath>
#include <map>
#include <set>

namespace topbin::test {
namespace {

const std::string kPanel = "Menu/FortuneWheel";
const std::string kSpin = kPanel + "/Card/Spin";
const std::string kChance = kPanel + "/Card/Chance";

// What the wheel's artwork shows on sector k, k × 30° counter-clockwise from its top.
constexpr int kArt[12] = {1000, 100, 300, 700, 100, 200, 900, 100, 300, 500, 100, 200};

// What a spin to each sector angle pays: 360 lands at 0; 60 and 240 pay the fallback.
const std::map<int, int> kPays = {{30, 100},  {60, 300},  {90, 700},  {120, 100}, {150, 200}, {180, 900},
                                  {210, 100}, {240, 300}, {270, 500}, {300, 100}, {330, 200}, {360, 1000}};

// Where the wheel and its pointer are drawn, and the wheel's angle as drawn.
struct WheelPainter : UiPainter {
    float angle = 0;
    int wheels = 0;
    ScreenRect wheel, pointer;
    void fillRect(const ScreenRect&, Color, float) override {}
    void strokeRect(const ScreenRect&, Color, float, float) override {}
    void image(const ScreenRect& r, const std::string& path, Color, float) override {
        if (path == "Wheel/wheel") wheel = r, angle = 0, ++wheels;
        if (path == "Wheel/pointer") pointer = r;
    }
    void turnedImage(const ScreenRect& r, const std::string& path, Color, float degrees) override {
        if (path == "Wheel/wheel") wheel = r, angle = degrees, ++wheels;
    }
    void fillCircle(Vec2, float, Color) override {}
    void fillTriangle(Vec2, Vec2, Vec2, Color) override {}
    void text(const ScreenRect&, std::string_view, float, Color, TextAnchor) override {}
};

class FortuneWheelTest : public GameScene {
protected:
    void SetUp() override {
        GameScene::SetUp();
        menumanager::GameStarted = false;
    }
    void enter(int chance) {
        store_ = PrefsStore::inMemory();
        store_->setInt(keys::kStartGame, 1);
        store_->setInt(keys::kChance, chance);
        load("", "MainMenu");
        frames(1);
        // Two chances or more, and the menu invites the player to the wheel.
        clicks({chance >= 2 ? "Menu/TryYourLuck/Card/Spin" : "Menu/BottomBar/Wheel"});
        ASSERT_TRUE(engine_->find(kPanel)->activeInHierarchy());
    }
    void clicks(const std::vector<std::string>& paths) {
        const double t0 = now() + 0.05;
        std::string json = "[";
        for (size_t i = 0; i < paths.size(); ++i)
            json += std::string(i ? "," : "") + R"({"t": )" + toText(t0 + 0.1 * double(i)) +
                    R"(, "click": ")" + paths[i] + "\"}";
        script((json + "]").c_str());
        until(t0 + 0.1 * double(paths.size()) + 0.02);
    }
    WheelPainter drawn() {
        WheelPainter p;
        engine_->ui().paintAll(p, engine_->ui().screenSize());
        EXPECT_EQ(p.wheels, 1) << "the wheel is drawn once";
        return p;
    }
    int get(std::string_view key) { return engine_->prefs().getInt(key); }
    std::string text(const std::string& path) {
        SceneObject* o = engine_->find(path);
        return o && o->getComponent<TextLabel>() ? o->getComponent<TextLabel>()->text : "?";
    }
    bool shown(const std::string& path) { return engine_->find(path)->activeInHierarchy(); }
    std::string playing() {
        auto* s = engine_->find(kPanel)->getComponent<AudioSource>();
        return s && s->isPlaying() && s->clip ? s->clip->name() : "";
    }
    /// The art's sector under the pointer for the wheel as drawn.
    static int sectorUnderPointer(const WheelPainter& p) {
        const Vec2 d = p.pointer.center() - p.wheel.center();
        const float pointerAt = glm::degrees(std::atan2(-d.x, d.y)); // counter-clockwise from the top
        const float art = std::fmod(std::fmod(pointerAt - p.angle, 360.0f) + 360.0f, 360.0f);
        return int(std::lround(art / 30)) % 12;
    }
};

// The artwork's labels are the table the wheel pays by, at the angles the spin turns to.
TEST(FortuneWheelPrizes, TheTableAndTheArtworkAgree) {
    const std::pair<int, int> rows[] = {{0, 1000},    {-30, 100},  {-60, 300},  {-90, 700},  {-120, 100},
                                        {-150, 200},  {-180, 900}, {-210, 100}, {-240, 300}, {-270, 500},
                                        {-300, 100},  {-330, 200}, {-45, 300},  {-360, 300}, {30, 300},
                                        {-1830, 300}, {1, 300}};
    for (auto [landing, prize] : rows)
        EXPECT_EQ(wheel::prizeForLanding(landing), prize) << landing;
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(wheel::prizeOnSector(k), kArt[k]) << "sector " << k;
}

// Spin after spin until every sector has come up: each one starts where the last one stood
// (reduced to one turn), eases for 4 s to five turns and its sector further, stands with the
// paying sector under the pointer as drawn, and pays into the counter and the whole counter into
// the balance.
TEST_F(FortuneWheelTest, EverySpinPaysTheSectorUnderThePointer) {
    enter(200);
    EXPECT_EQ(text(kPanel + "/Card/Coins/Amount"), "100");
    EXPECT_EQ(drawn().angle, 0.0f) << "upright on arrival";
    std::set<int> seen;
    float previous = 0; // the landing angle reduced to one turn
    int counter = 100;
    for (int spin = 0; spin < 80 && seen.size() < 12; ++spin) {
        SCOPED_TRACE("spin " + std::to_string(spin));
        const int chance = get(keys::kChance), score = get(keys::kScore);
        const double t0 = now() + 0.05;
        script((R"([{"t": )" + toText(t0) + R"(, "click": ")" + kSpin + "\"}]").c_str());
        until(t0 + 0.02);
        EXPECT_EQ(playing(), "Sound/wheel_spin");
        EXPECT_EQ(text(kPanel + "/Card/Coins/Delta"), "-100");
        // The first frame of the spin has hardly moved from where the last one stood.
        EXPECT_NEAR(drawn().angle, previous, 0.5f);
        until(t0 + 2.0);
        const float midway = drawn().angle;
        until(t0 + 4.05);
        const WheelPainter end = drawn();
        // It stands at exactly five turns and a sector further than zero.
        const float sector = -end.angle - 1800;
        ASSERT_TRUE(sector >= 30 && sector <= 360 && std::fmod(sector, 30.0f) == 0) << end.angle;
        // Smootherstep is at half its way at half its time (the wheel turns about 15° a frame there).
        EXPECT_NEAR(midway, previous + (end.angle - previous) * 0.5f, 20.0f);
        const int prize = kArt[sectorUnderPointer(end)];
        EXPECT_EQ(prize, kPays.at(int(sector))) << "sector " << sector;
        EXPECT_EQ(text(kPanel + "/Card/Coins/Delta"), "+" + std::to_string(prize));
        EXPECT_EQ(playing(), "Sound/ball_hit_goal_extra_signal");
        counter += prize - 100;
        EXPECT_EQ(get(keys::kChance), chance - 1);
        EXPECT_EQ(get(keys::kScore), score + counter) << "the whole counter, not the prize alone";
        until(t0 + 4.7);
        EXPECT_EQ(text(kPanel + "/Card/Coins/Amount"), std::to_string(counter));
        EXPECT_TRUE(shown(kPanel + "/Card/Coins/Delta"));
        until(t0 + 5.1);
        EXPECT_FALSE(shown(kPanel + "/Card/Coins/Delta")) << "the flash is gone a second after the prize";
        previous = -std::fmod(sector, 360.0f);
        seen.insert(int(sector));
    }
    EXPECT_EQ(seen.size(), 12u) << "every sector came up";
}

// The counter counts down and up over half a second rather than jumping.
TEST_F(FortuneWheelTest, TheCounterRunsToItsNewValue) {
    enter(1);
    const double t0 = now() + 0.05;
    script((R"([{"t": )" + toText(t0) + R"(, "click": ")" + kSpin + "\"}]").c_str());
    until(t0 + 0.27);
    const int between = std::stoi(text(kPanel + "/Card/Coins/Amount"));
    EXPECT_GT(between, 0);
    EXPECT_LT(between, 100);
    until(t0 + 0.6);
    EXPECT_EQ(text(kPanel + "/Card/Coins/Amount"), "0");
}

// A press during the spin does nothing; the spin's one chance is the only one taken.
TEST_F(FortuneWheelTest, TheSpinButtonRestsWhileTheWheelTurns) {
    enter(3);
    clicks({kSpin, kSpin, kSpin});
    until(now() + 4.5);
    EXPECT_EQ(get(keys::kChance), 2);
    EXPECT_FALSE(FortuneWheelManager::instance->_isStarted);
    clicks({kSpin});
    EXPECT_TRUE(FortuneWheelManager::instance->_isStarted) << "clickable again once it stands";
}

// Out of chances the advert button replaces the spin button; the advert asks for its reward, and
// once a chance arrives the buttons swap back on the next frame. The last chance spent swaps
// them again.
TEST_F(FortuneWheelTest, TheAdvertButtonStandsInForTheSpinButtonWithoutAChance) {
    enter(0);
    EXPECT_FALSE(shown(kSpin));
    EXPECT_TRUE(shown(kChance));
    clicks({kSpin});
    EXPECT_TRUE(Log::captured().size() &&
                std::any_of(Log::captured().begin(), Log::captured().end(), [](auto& l) {
                    return l.find("cannot click \"" + kSpin + "\"") != std::string::npos;
                }));
    EXPECT_EQ(get(keys::kScore), 0);
    clicks({kChance});
    EXPECT_TRUE(FortuneWheelManager::instance->chanceFortune);
    engine_->prefs().setInt(keys::kChance, 1); // as a completed advert grants it
    frames(1);
    EXPECT_TRUE(shown(kSpin));
    EXPECT_FALSE(shown(kChance));
    clicks({kSpin});
    until(now() + 4.1);
    EXPECT_EQ(get(keys::kChance), 0);
    EXPECT_GT(get(keys::kScore), 0);
    EXPECT_FALSE(shown(kSpin));
    EXPECT_TRUE(shown(kChance));
}

} // namespace
} // namespace topbin::test
