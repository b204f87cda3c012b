// The sound manager's cues, tracks and switches, and the shot's sound logic.

#include "GameSceneFixture.h"

#include "engine/audio/AudioSource.h"
#include "game/keeper/GoalDetermine.h"
#include "game/sound/SimpleSoundLogic.h"
#include "game/sound/SoundManager.h"

namespace topbin::test {
namespace {

// Plays cues and background tracks through the scene's sound manager and checks the audio sources
// that result. Each test starts in a newly loaded practice scene. Tests either call the manager
// and inspect the object it returns through source, or raise a game event and compare the names
// given by playing. Muting and playing are separate states, so a muted effect still counts as
// playing.
class SoundTest : public GameScene {
protected:
    void SetUp() override {
        GameScene::SetUp();
        load("practice");
        frames(1);
        ASSERT_TRUE(SoundManager::share) << "the scene has a sound manager";
    }
    SoundManager& sound() { return *SoundManager::share; }
    AudioSource* source(SceneObject* o) { return o ? o->getComponent<AudioSource>() : nullptr; }
    /// The effect sources currently playing, by name.
    std::vector<std::string> playing() {
        std::vector<std::string> out;
        for (Transform* c : sound().transform().children())
            if (auto* s = c->gameObject().getComponent<AudioSource>(); s && s->isPlaying())
                out.push_back(c->gameObject().name());
        // Sorting makes the result independent of the order of the manager's children, so expected
        // lists must be in name order too.
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(SoundTest, EffectsReuseOneSourcePerCue) {
    SceneObject* a = sound().playSoundSFX(SOUND_NAME::Ball_Hit_Net);
    ASSERT_NE(a, nullptr);
    // The object carries the cue's name, which is what playing reports.
    EXPECT_EQ(a->name(), "Ball_Hit_Net");
    EXPECT_TRUE(source(a)->isPlaying());
    EXPECT_EQ(source(a)->clip->name(), "Sound/ball_hit_net");
    EXPECT_EQ(source(a)->spatialBlend, 0);
    SceneObject* b = sound().playSoundSFX(SOUND_NAME::Ball_Hit_Net);
    EXPECT_EQ(a, b) << "a cue never overlaps itself";
    SceneObject* c = sound().playSoundSFX(SOUND_NAME::Whistle);
    EXPECT_NE(a, c);
}

TEST_F(SoundTest, BackgroundTracksSwitch) {
    SceneObject* crowd = sound().playSoundBackGround(SOUND_NAME::BG_Crowd);
    ASSERT_NE(crowd, nullptr);
    EXPECT_TRUE(source(crowd)->loop);
    // Null means that nothing had to change; the running track is left alone.
    EXPECT_EQ(sound().playSoundBackGround(SOUND_NAME::BG_Crowd), nullptr) << "already the current track";
    EXPECT_TRUE(source(crowd)->isPlaying());
    SceneObject* menu = sound().playSoundBackGround(SOUND_NAME::BG_Menu);
    EXPECT_FALSE(source(crowd)->isPlaying()) << "the old track stops, its object stays";
    EXPECT_TRUE(source(menu)->isPlaying());
    // The crowd is no longer the current track, so this call switches back and returns the object
    // kept from before.
    EXPECT_EQ(sound().playSoundBackGround(SOUND_NAME::BG_Crowd), crowd);
    EXPECT_TRUE(source(crowd)->isPlaying());
    EXPECT_EQ(source(crowd)->volume, 1);
}

TEST_F(SoundTest, SwitchesMuteAndPauseRestores) {
    sound().IsSFXOn(false);
    SceneObject* kick = sound().playSoundSFX(SOUND_NAME::Shoot);
    EXPECT_TRUE(source(kick)->isPlaying());
    EXPECT_TRUE(source(kick)->mute) << "starts muted while effects are off";
    sound().IsSFXOn(true);
    EXPECT_FALSE(source(kick)->mute);

    // Effects off, music on; pause and resume restore exactly that.
    sound().IsSFXOn(false);
    // With effects off and music on, a resume that simply set both switches alike would fail one
    // of the checks below.
    SceneObject* crowd = sound().playSoundBackGround(SOUND_NAME::BG_Crowd);
    engine_->applicationPause(true);
    EXPECT_TRUE(source(crowd)->mute);
    EXPECT_TRUE(logged("Pause : True"));
    engine_->applicationPause(false);
    EXPECT_TRUE(logged("Pause : False"));
    EXPECT_FALSE(sound().IsSFXOn());
    EXPECT_TRUE(sound().IsBGMusicOn());
    EXPECT_FALSE(source(crowd)->mute);

    // Two pauses in a row: the second saves the switched-off state.
    engine_->applicationPause(true);
    // The first pause saves effects off and music on, then switches both off. This one saves off
    // and off over it, so the single resume leaves the music off as well.
    engine_->applicationPause(true);
    engine_->applicationPause(false);
    EXPECT_FALSE(sound().IsSFXOn());
    EXPECT_FALSE(sound().IsBGMusicOn());
}

TEST_F(SoundTest, ShotResultsPlayTheirCues) {
    struct Case {
        bool goal;
        Area area;
        std::vector<std::string> cues;
    };
    const Case cases[] = {{true, Area::Top, {"Ball_Hit_Goal_Extra", "Crowd_Goal"}},
                          {true, Area::Normal, {"Ball_Hit_Goal", "Crowd_Goal"}},
                          {false, Area::None, {"Crowd_Out"}}};
    for (const Case& c : cases) {
        // Reloading drops the cues of the previous case; the comparison is with the full list, so
        // a leftover would fail it.
        load("practice");
        frames(1);
        GoalDetermine::EventFinishShoot(c.goal, c.area);
        EXPECT_EQ(playing(), c.cues);
    }
    // Loaded once more, since the last case left Crowd_Out playing and only the kick may be heard
    // here.
    load("practice");
    frames(1);
    Shoot::EventShoot();
    EXPECT_EQ(playing(), (std::vector<std::string>{"Shoot"}));
}

} // namespace
} // namespace topbin::test
