/*
 * Runs the main menu: which panel shows, what is unlocked, the shop, and the hand-over to the
 * match. Button presses arrive as strings or numbers, switch panels, and leave their result in the
 * preferences, which are the lasting state shared with the other scenes. Cash is stored there too
 * and read back on each update, so a spend must be written to the preference to hold. The shop's
 * four sections share one browse and one purchase routine, fed by a table of pointers to the
 * menu's own members. A match starts through NextScene, after mode, level or targets have been
 * stored.
 */
#include "game/flow/menumanager.h"

#include "engine/Engine.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "game/ads/AdsController.h"
#include "game/ads/VideoAdsController.h"
#include "game/common/GameConfig.h"
#include "game/common/PrefKeys.h"
#include "game/flow/OrbitCamera.h"
#include "game/flow/Tutorial.h"

#include <algorithm>

namespace topbin {
namespace {

// An empty reference is skipped, so callers can switch panels without testing each one.
void show(const Ref<SceneObject>& o, bool shown) {
    if (o) o->setActive(shown);
}
// An empty reference counts as hidden.
bool showing(const Ref<SceneObject>& o) { return o && o->activeSelf(); }
// An index outside the list does nothing. The sign is tested first, because a negative number cast
// to size_t would be huge.
void showAt(const std::vector<Ref<SceneObject>>& list, int index, bool shown) {
    if (index >= 0 && size_t(index) < list.size()) show(list[size_t(index)], shown);
}

// The best score each mode shows before its match; "arcade" shares challenge's but shows none.
std::string_view highScoreKey(std::string_view mode) {
    namespace m = keys::modes;
    if (mode == m::kChallenge) return keys::kHighScoreChallenge;
    if (mode == m::kNoMiss) return keys::kHighScoreNoMiss;
    if (mode == m::kTimeAttack) return keys::kHighScoreTime;
    if (mode == m::kFreekick) return keys::kHighScoreFreekick;
    if (mode == m::kPenalty) return keys::kHighScorePenalty;
    if (mode == m::kCorner) return keys::kHighScoreCorner;
    // Empty stands for a mode without a score to show. modeSelection relies on that to go on to
    // its arcade and practice branches.
    return {};
}

} // namespace

// Each row holds a kickoff level, the lock it opens and the text shown. The rows follow the
// levels, not the lock numbers: level 8 opens lock 3, while level 10 opens lock 1.
const std::array<menumanager::Threshold, 8> menumanager::kThresholds{{
    {3, 0, "Congrats You Have Unlocked Challenge Mode"},
    {8, 3, "Congrats You Have Unlocked No Miss Mode"},
    {10, 1, "Congrats You Have Unlocked FreeKick Mode"},
    {15, 2, "Congrats You Have Unlocked Time Attack Mode"},
    {18, 4, "Congrats You Have Unlocked Arcade Mode"},
    {20, 5, "Congrats You Have Unlocked Penalty Mode"},
    {25, 6, "Congrats You Have Unlocked Corner Mode"},
    {79, 7, "Congrats You Have Unlocked 11 Player Mode"},
}};

// Each row holds a mode's name, its lock, the notice for too little cash and the text after
// buying. The amounts in the notices are only text: the price charged comes from modesPrice at the
// lock's index, so the two have to be changed together.
const std::array<menumanager::CoinUnlock, 8> menumanager::kCoinUnlocks{{
    {"challenge", 0, "Play Atleast 3 Levels of Kickoff or Unlock with 500$",
     "Congrats You Have Unlocked Challenge Mode"},
    {"freekick", 1, "Play Atleast 10 Levels of Kickoff or Unlock with 1500$",
     "Congrats You Have Unlocked FreeKick Mode"},
    {"timeattack", 2, "Play Atleast 15 Levels of Kickoff or Unlock with 2000$",
     "Congrats You Have Unlocked Time Attack Mode"},
    {"nomiss", 3, "Play Atleast 8 Levels of Kickoff or Unlock with 1000$",
     "Congrats You Have Unlocked No Miss Mode"},
    {"arcade", 4, "Play Atleast 18 Levels of Kickoff or Unlock with 2500$",
     "Congrats You Have Unlocked Arcade Mode"},
    {"penalty", 5, "Play Atleast 20 Levels of Kickoff or Unlock with 3000$",
     "Congrats You Have Unlocked Penalty Mode"},
    {"corner", 6, "Play Atleast 25 Levels of Kickoff or Unlock with 3500$",
     "Congrats You Have Unlocked Corner Mode"},
    {"11player", 7, "Play Atleast 79 Levels of Kickoff or Unlock with 300000$",
     "Sorry For Inconvenience, mode not available"},
}};

void menumanager::start() {
    Prefs& p = prefs();
    // An advert-granted pick outlives its menu: the match after a return to the menu still shows it.
    if (const std::shared_ptr<menumanager> before = instance; before && before.get() != this) {
        // This must happen before instance is replaced below, since the earlier menu is reached
        // through it. The local shared pointer keeps that menu alive while its picks are copied.
        if (characterSelectedOnceGP) characterSelectOnce = before->characterSelectOnce;
        if (playerSelectedOnceGP) playerSelectOnce = before->playerSelectOnce;
    }
    instance = std::static_pointer_cast<menumanager>(shared());
    // Clears a scale of 0 that an earlier scene may have left; update then sets it from the
    // connection state.
    time().setTimeScale(1);

    // The very first run: one wheel spin to try.
    if (p.getInt(keys::kStartGame) == 0) {
        // The spin is added to what is there, and kStartGame set to 1 keeps later loads from
        // adding another.
        p.setInt(keys::kChance, p.getInt(keys::kChance) + 1);
        show(TryYourLuckPanel, true);
        p.setInt(keys::kStartGame, 1);
    }

    show(mainPanel, true);
    show(modesPanel, false);
    show(levelSelectionPanel, false);
    // Back from a match the player came to pick again, not to browse.
    show(bottomBar, !GameStarted);
    // Two spins or more bring the panel up at any load. A first run that goes from 0 to 1 does not
    // reach this, which is why it shows the panel itself.
    if (showing(mainPanel) && p.getInt(keys::kChance) >= 2) show(TryYourLuckPanel, true);

    // A stored value that is neither kOn nor kOff leaves the icon and the clip as the scene set
    // them.
    switch (p.getInt(keys::kMusic)) {
    case keys::kOn:
        show(musicON, true);
        if (clip) clip->play();
        break;
    case keys::kOff:
        show(musicON, false);
        if (clip) clip->stop();
        break;
    default:
        break;
    }
    // Works on the whole AudioSystem, where the music switch above handles just its own clip. Here
    // too an unknown value changes nothing.
    switch (p.getInt(keys::kSound)) {
    case keys::kOn:
        AudioSystem::setPaused(false);
        show(soundON, true);
        break;
    case keys::kOff:
        AudioSystem::setPaused(true);
        show(soundON, false);
        break;
    default:
        break;
    }

    // A score of 1 or more puts the rank at 50 on each load, whatever rank was stored. With a
    // lower score the stored rank is shown.
    if (p.getInt(keys::kScore) >= 1) p.setInt(keys::kRank, 50);
    if (RankSlider) RankSlider->setValueWithoutNotify(float(p.getInt(keys::kRank)));

    levelLoop();

    Log::info("level unlocked " + std::to_string(p.getInt(keys::kLevelUnlock)));
    Log::info("level selected " + std::to_string(p.getInt(keys::kLevelSelected)));

    const std::string_view stadiumKeys[] = {keys::kStadium1, keys::kStadium2, keys::kStadium3};
    // The key array counts from 0 and the lock images from 1, so stadium 3 reads stadiumKeys[2]
    // and clears lock image 3.
    for (int n = 1; n <= 3; ++n)
        if (p.getInt(stadiumKeys[n - 1]) == 1) showAt(selectedStadiumImageLock, n, false);
    showAt(selectedStadiumImage, p.getInt(keys::kStadiumSelected), true);

    // Goalkeeper 0 and ball 0 stay owned whatever was written.
    p.setInt(keys::indexed(keys::kCharacterUnlockPrefix, 0), 0);
    p.setInt(keys::indexed(keys::kBallUnlockPrefix, 0), 0);

    // Whole division drops the rest: a score of 1250 gives 62. It is worked out once per load, so
    // cash spent later in the menu does not change the gold shown.
    TotalGold = p.getInt(keys::kScore) / 20;

    // levelLoop acts only on the level held right now, so modes opened at an earlier level or
    // bought with coins are shown as open here, from their stored flags.
    for (int n = 0; n <= 6; ++n)
        if (p.getInt(keys::indexed(keys::kModeUnlockPrefix, n)) == 1) showAt(modesLock, n, false);

    show(LoadingPanel, false);
    screen().setQualityLevel(p.getInt(keys::kQuality));
    // Set without notifying, so that filling in the stored level does not count as a choice by the
    // player.
    if (qualitySelector) qualitySelector->setValueWithoutNotify(p.getInt(keys::kQuality));
}

// Opens the levels up to "level_unlock", and turns a threshold met exactly now into its mode.
void menumanager::levelLoop() {
    Prefs& p = prefs();
    // Without a parent the count is 0, so no button is touched but the thresholds are still
    // checked.
    const int levels = levelSelectionParent ? levelSelectionParent->transform().childCount() : 0;
    // Counts from 1 up to and including the unlocked level: child n goes with level n, and child 0
    // is passed over.
    for (i = 1; i <= p.getInt(keys::kLevelUnlock); ++i) {
        if (i < levels) {
            Transform& button = *levelSelectionParent->transform().getChild(i);
            // The second child of a level's button is what marks it as closed. A button with fewer
            // than two children has none to hide.
            if (button.childCount() > 1) button.getChild(1)->gameObject().setActive(false);
        }
        const int unlocked = p.getInt(keys::kLevelUnlock);
        for (const Threshold& t : kThresholds) {
            // Only an exact match opens a mode: at level 8 lock 3 opens, at level 9 no row fits.
            // The flag written below is what keeps the mode open once the level has moved on.
            if (unlocked != t.level) continue;
            p.setInt(keys::indexed(keys::kModeUnlockPrefix, t.lockIndex), 1);
            showAt(modesLock, t.lockIndex, false);
            // kKickoff remembers the last level congratulated for. The first pass of the outer
            // loop stores it, so the remaining passes, and later loads at the same level, do not
            // open the panel again.
            if (p.getInt(keys::kKickoff) != t.level) {
                show(CongratsPanel, true);
                if (CongratsText) CongratsText->text = std::string(t.congratulation);
                p.setInt(keys::kKickoff, t.level);
            }
        }
    }
}

void menumanager::update() {
    // Without a live controller the menu counts as online, so it is not frozen by a missing advert
    // object.
    const bool online = !alive(AdsController::_instance) || AdsController::_instance->ConnectionAvailable;
    show(ConnectionPanel, !online);
    time().setTimeScale(online ? 1.0f : 0.0f);

    Prefs& p = prefs();
    currency = p.getInt(keys::kCash);
    // TotalCash is a copy renewed from the preference on each update. A change made only to the
    // copy would be lost here, which is why the purchases write kScore as well.
    TotalCash = p.getInt(keys::kScore);
    const std::string cash = std::to_string(TotalCash);
    // The label is assigned only when the number has changed.
    if (cashText && cashText->text != cash) cashText->text = cash;
    if (TotalGold >= 0 && goldText) {
        const std::string gold = std::to_string(TotalGold);
        if (goldText->text != gold) goldText->text = gold;
    }
    if (mainANimator) {
        mainANimator->setBool("mode", false);
        // The animator follows the panel itself, so each way of opening or closing the shop is
        // covered without a call of its own.
        mainANimator->setBool("shop", showing(shopPanel));
    }

    // Esc is the phone's back key.
    if (input().getKeyDown(Key::Escape)) OpenPanel("back");
}

// Moves the menu to the named place by switching each panel involved. A name that fits no branch
// changes nothing. The "back" branch does not keep a history: it works out where to go from the
// panels that are showing.
void menumanager::OpenPanel(std::string name) {
    // Switches the kicker's stand on its own and the goalkeeper and ball stands together. The
    // stadium's stand is left to each branch.
    auto stands = [&](bool kicker, bool others) {
        show(PlayerParent, kicker);
        show(CharacterParent, others);
        show(ballParent, others);
    };
    if (name == "mode") {
        show(mainPanel, false);
        show(shopPanel, false);
        show(levelSelectionPanel, false);
        show(settingPanel, false);
        show(modesPanel, true);
        show(bottomBar, false);
        stands(true, false);
        show(DressingRoom, true);
        if (alive(Tutorial::instance)) Tutorial::instance->at(Tutorial::Moment::ModesOpened);
    } else if (name == "main") {
        // The kicker, goalkeeper and ball stands and the dressing room are left as they were; only
        // the stadium's stand is put away.
        show(modesPanel, false);
        show(shopPanel, false);
        show(levelSelectionPanel, false);
        show(settingPanel, false);
        show(mainPanel, true);
        show(bottomBar, true);
        show(StadiumParent, false);
    } else if (name == "shop") {
        show(modesPanel, false);
        show(mainPanel, false);
        show(levelSelectionPanel, false);
        show(settingPanel, false);
        show(shopPanel, true);
        show(bottomBar, false);
        // Sections are closed first and the first one opened after, so the shop never opens with
        // two of them showing.
        for (auto& section : shopSelectionPanel)
            show(section, false);
        showAt(shopSelectionPanel, 0, true);
        show(StadiumParent, false);
    } else if (name == "setting") {
        show(modesPanel, false);
        show(mainPanel, false);
        show(shopPanel, false);
        show(levelSelectionPanel, false);
        show(settingPanel, true);
        show(bottomBar, false);
        stands(true, false);
        show(DressingRoom, true);
        show(StadiumParent, false);
    } else if (name == "back") {
        // Tested before the branches that reopen the main panel. If it came after them, a single
        // press in the shop or the settings would return to the main panel and at once ask whether
        // to quit.
        if (showing(mainPanel)) show(QuitPanel, true);
        if (showing(shopPanel)) {
            show(QuitPanel, false);
            show(mainPanel, true);
            show(shopPanel, false);
            show(modesPanel, false);
            show(bottomBar, true);
            stands(false, false);
            show(DressingRoom, false);
        } else if (showing(modesPanel)) {
            // The modes come after the shop: back goes to its first section.
            show(modesPanel, false);
            show(shopPanel, true);
            show(mainPanel, false);
            show(bottomBar, false);
            show(QuitPanel, false);
            for (auto& section : shopSelectionPanel)
                show(section, false);
            showAt(shopSelectionPanel, 0, true);
            // Keeps the counter in step with the section just opened, so the next shopNext goes on
            // to section 1.
            currentShopPanel = 0;
            stands(true, false);
            show(DressingRoom, true);
            // Returns the camera to the viewpoint of the kicker last looked at. Without a
            // viewpoint for that index it stays where it is.
            if (mainCam && player_Index >= 0 && size_t(player_Index) < PlayersPos.size() &&
                PlayersPos[size_t(player_Index)]) {
                Transform& to = PlayersPos[size_t(player_Index)]->transform();
                mainCam->transform().setPosition(to.position());
                mainCam->transform().setRotation(to.rotation());
            }
        }
        if (showing(settingPanel)) {
            show(mainPanel, true);
            show(QuitPanel, false);
            show(settingPanel, false);
            show(bottomBar, true);
        }
        // Tested last because it reopens the modes: ahead of the modes branch, one press would
        // pass through the modes and end in the shop.
        if (showing(levelSelectionPanel)) {
            show(levelSelectionPanel, false);
            show(QuitPanel, false);
            show(modesPanel, true);
            show(bottomBar, false);
        }
    }
}

// Sorts the modes by what comes before the match: kickoff goes on to the levels, the scored modes
// and arcade to the score panel, and practice straight to loading. The match itself learns the
// choice from kMode.
void menumanager::modeSelection(std::string selecetedMode) {
    namespace m = keys::modes;
    const std::string_view mode = selecetedMode;
    if (mode == m::kKickoff) {
        selectedModeString = selecetedMode;
        show(modesPanel, false);
        show(levelSelectionPanel, true);
        show(HighScorePanel, false);
    } else if (!highScoreKey(mode).empty()) {
        selectedModeString = selecetedMode;
        show(modesPanel, false);
        show(HighScorePanel, true);
        if (HighScoreText) HighScoreText->text = std::to_string(prefs().getInt(highScoreKey(mode)));
    } else if (mode == m::kArcade) {
        selectedModeString = selecetedMode;
        show(modesPanel, false);
        show(HighScorePanel, true);
    } else if (mode == m::kPractice) {
        selectedModeString = selecetedMode;
        // The loading panel goes up first, as NextScene waits before it changes the scene.
        show(LoadingPanel, true);
        if (alive(VideoAdsController::instance)) {
            // The advert is asked for and shown in this order, and both steps are skipped when no
            // controller is alive. The match is started either way.
            VideoAdsController::instance->LoadAdInter();
            VideoAdsController::instance->ShowAdInter();
        }
        startRoutine(NextScene());
    }
    // Reached for each name. An unknown one has not touched selectedModeString, so the earlier
    // choice is simply stored again.
    prefs().setString(keys::kMode, selectedModeString);
}

// "ok" starts the match in the mode chosen before; any other word counts as a refusal and returns
// to the modes.
void menumanager::HighScoreOkay(std::string status) {
    if (status == "ok") {
        prefs().setString(keys::kMode, selectedModeString);
        show(LoadingPanel, true);
        startRoutine(NextScene());
    } else {
        show(HighScorePanel, false);
        show(modesPanel, true);
    }
}

// Derives the match from the level number: the target is the level plus 3 and the shots are the
// target plus 3. Level 5 therefore asks for 8 goals from 11 shots. All three values are stored
// before the scene change is started.
void menumanager::Level_Selection(int level_no) {
    Prefs& p = prefs();
    level_Selected = level_no;
    p.setInt(keys::kLevelSelected, level_no);
    p.setInt(keys::kTarget, p.getInt(keys::kLevelSelected) + 3);
    p.setInt(keys::kShots, p.getInt(keys::kTarget) + 3);
    Log::info("taraget goals main menu " + std::to_string(p.getInt(keys::kTarget)));
    Log::info("Total Shots main menu " + std::to_string(p.getInt(keys::kShots)));
    show(LoadingPanel, true);
    startRoutine(NextScene());
}

void menumanager::ModesUnlock(std::string modeName) {
    const auto row = std::find_if(kCoinUnlocks.begin(), kCoinUnlocks.end(),
                                  [&](const CoinUnlock& u) { return u.mode == modeName; });
    // A name without a row is ignored, with no panel and no charge.
    if (row == kCoinUnlocks.end()) return;
    modeIndex = row->lockIndex;
    // An index past the end of modesPrice gives a price of 0, so that list has to cover the lock
    // numbers in the table above.
    const int price = size_t(modeIndex) < modesPrice.size() ? modesPrice[size_t(modeIndex)] : 0;
    // A balance equal to the price is enough. When it falls short only the notice opens, and
    // neither cash nor lock changes.
    if (TotalCash < price) {
        show(NoticePanel, true);
        if (NoticeText) NoticeText->text = std::string(row->notice);
        return;
    }
    showAt(modesLock, modeIndex, false);
    // A mode is marked open with 1, unlike the shop's items, which are marked with their own
    // index.
    prefs().setInt(keys::indexed(keys::kModeUnlockPrefix, modeIndex), 1);
    TotalCash -= price;
    prefs().setInt(keys::kScore, TotalCash);
    show(CongratsPanel, true);
    if (CongratsText) CongratsText->text = std::string(row->message);
}

// Stores the goals and shots set on this component, in the same two preferences Level_Selection
// fills from the level. Whichever runs last decides.
void menumanager::playMode() {
    prefs().setInt(keys::kTarget, targetGoals);
    prefs().setInt(keys::kShots, totalShots);
}

void menumanager::SettingControl(std::string name) {
    // Both flags start false at every load, so the first press after a load switches off.
    if (name == "ismusic") {
        // The old value of the flag is the new state of the music. Starting from false, the first
        // press gives off and sets the flag to true; the second finds true and switches on again.
        const bool was = isMusic;
        isMusic = !isMusic;
        show(musicON, was);
        if (clip) {
            if (was)
                clip->play();
            else
                clip->pause();
        }
        prefs().setInt(keys::kMusic, was ? keys::kOn : keys::kOff);
    } else if (name == "issound") {
        const bool was = isSound;
        isSound = !isSound;
        show(soundON, was);
        // The call takes paused rather than playing, hence the negation: was true means sound on
        // and not paused.
        AudioSystem::setPaused(!was);
        prefs().setInt(keys::kSound, was ? keys::kOn : keys::kOff);
    }
}

// Stores the level as given and applies it at once. start reads the same preference, so the choice
// holds at the next load.
void menumanager::quialitySetting(int value) {
    prefs().setInt(keys::kQuality, value);
    screen().setQualityLevel(prefs().getInt(keys::kQuality));
}

// One entry for the small buttons, told apart by name: web pages, the fortune wheel and quitting.
// A name not listed does nothing.
void menumanager::Btn_ftn(std::string name) {
    // The four addresses are the game's settings (assets/config/game.json).
    const GameConfig::Links& links = GameConfig::get().links;
    if (name == "rateus")
        engine().urlOpener().open(links.rateus);
    else if (name == "moregames")
        engine().urlOpener().open(links.moregames);
    else if (name == "privacy")
        engine().urlOpener().open(links.privacy);
    else if (name == "soccer")
        engine().urlOpener().open(links.soccer);
    else if (name == "fortune")
        show(FortuneWheel, true);
    else if (name == "cross")
        show(FortuneWheel, false);
    else if (name == "quitpanel") {
        // The panel is shown before the advert is asked for, so the question is there with or
        // without a controller.
        show(QuitPanel, true);
        if (alive(VideoAdsController::instance)) {
            VideoAdsController::instance->LoadAdInter();
            VideoAdsController::instance->ShowAdInter();
        }
    } else if (name == "quitpanelNO")
        show(QuitPanel, false);
    else if (name == "quit")
        engine().quit();
}

void menumanager::PanelCustom(std::string panel_name) {
    // "home" is the only name answered. Unlike OpenPanel("main"), this leaves the bottom bar and
    // the stands as they are.
    if (panel_name != "home") return;
    show(mainPanel, true);
    show(shopPanel, false);
    show(modesPanel, false);
    show(settingPanel, false);
    show(levelSelectionPanel, false);
}

// ---- the shop ----

namespace {
// Indexed by section. browse wraps at these counts and not at the length of the model lists, so an
// item added to a list stays out of reach until its count is raised here.
constexpr int kItemCount[4] = {12, 4, 4, 4}; // kickers, goalkeepers, stadiums, balls
} // namespace

// What the four sections differ in, gathered so that browse and purchase are written once. It
// holds pointers to the menu's own members, so writing through it changes the menu. It is built
// anew for each call and owns nothing.
struct menumanager::ShopItems {
    // The item in view, which the arrows step through.
    int* index;
    // The item that purchase and the select buttons act on; browse keeps it equal to the one in
    // view.
    int* selected;
    std::vector<Ref<SceneObject>>* models;
    std::vector<Ref<SceneObject>>* plates; ///< cards or name plates; none for balls
    std::vector<int>* prices;
    // Joined with an item's index, this gives the preference that holds its ownership.
    std::string_view ownKey;
    Ref<SceneObject>* buy;
    Ref<SceneObject>* select;
    Ref<SceneObject>* reward; ///< kickers and goalkeepers only
    Ref<TextLabel>* price;
    bool dollar; ///< the price label ends in "$"
};

// Fills the struct by position, so each list has to follow the order of the fields above. The
// members returned are the live ones, not copies.
menumanager::ShopItems menumanager::items(int section) {
    switch (section) {
    case 0:
        return {&player_Index,
                &player_IndexSeleceted,
                &Players,
                &PlayersStats,
                &player_Prices,
                keys::kPlayerUnlockPrefix,
                &PlayerBuy_Btn,
                &PlayerSelect_Btn,
                &PlayerReward_Btn,
                &PlayerPrice_Text,
                true};
    case 1:
        return {&character_Index,
                &character_IndexSeleceted,
                &Characters,
                &characterNames,
                &character_Prices,
                keys::kCharacterUnlockPrefix,
                &CharacterBuy_Btn,
                &CharacterSelect_Btn,
                &CharacterReward_Btn,
                &CharacterPrice_Text,
                true};
    case 2:
        // Stadiums have no advert offer, hence the null pointer, which browse and purchase test
        // before they use it. Their price is shown as a bare number.
        return {&stadium_Index,
                &stadium_IndexSeleceted,
                &Stadiums,
                &StadiumsNames,
                &stadiums_Prices,
                keys::kStadiumUnlockPrefix,
                &StadiumBuy_Btn,
                &StadiumSelect_Btn,
                nullptr,
                &StadiumPrice_Text,
                false};
    default:
        // Stands for section 3. Balls have neither plates nor an advert offer, so both pointers
        // are null.
        return {&ball_Index,  &ball_IndexSeleceted,    &Balls,       nullptr,
                &ball_Prices, keys::kBallUnlockPrefix, &BallBuy_Btn, &BallSelect_Btn,
                nullptr,      &BallPrice_Text,         true};
    }
}

namespace {
// An index outside the list costs 0, so a price list shorter than its section makes the remaining
// items free.
int priceAt(const std::vector<int>& prices, int index) {
    return index >= 0 && size_t(index) < prices.size() ? prices[size_t(index)] : 0;
}
// Switches the object that carries the label, leaving its text alone.
void showLabel(const Ref<TextLabel>& label, bool shown) {
    if (label) label->gameObject().setActive(shown);
}
} // namespace

// Puts the camera at the viewpoint in one step, position and rotation together. If either object
// is absent the camera stays where it is.
void menumanager::cameraTo(const Ref<SceneObject>& viewpoint) {
    if (!mainCam || !viewpoint) return;
    const Transform& to = viewpoint->transform();
    mainCam->transform().setPosition(to.position());
    mainCam->transform().setRotation(to.rotation());
}

// Switches the camera's orbit component. A camera without one is left alone.
void menumanager::orbit(bool on) {
    if (!mainCam) return;
    if (OrbitCamera* c = mainCam->getComponent<OrbitCamera>()) c->setEnabled(on);
}

// Which stands a section shows; the stadium has the whole view to itself.
void menumanager::shopStands(int section) {
    show(PlayerParent, section == 0);
    show(CharacterParent, section == 1);
    show(StadiumParent, section == 2);
    show(ballParent, section == 3);
    show(DressingRoom, section != 2);
}

// Opens the shop on the kickers, from whatever panel was up. It sets the scene in general terms
// first and then lets ShopControls choose the section, so what has to differ from the section's
// defaults comes after that call.
void menumanager::shopPanelOpen() {
    for (auto& section : shopSelectionPanel)
        show(section, false);
    show(ShopMainImage, true);
    show(mainPanel, false);
    show(shopPanel, true);
    show(modesPanel, false);
    show(settingPanel, false);
    show(levelSelectionPanel, false);
    show(ballParent, false);
    show(CharacterParent, false);
    show(PlayerParent, true);
    show(DressingRoom, true);
    cameraTo(pos3);
    orbit(true);
    currentShopPanel = -1;
    ShopControls(0);
    // Must follow ShopControls(0), which moves the camera to pos3. The kicker in view gets its own
    // viewpoint if there is one, and otherwise pos3 remains.
    if (player_Index >= 0 && size_t(player_Index) < PlayersPos.size())
        cameraTo(PlayersPos[size_t(player_Index)]);
    if (alive(Tutorial::instance)) Tutorial::instance->at(Tutorial::Moment::ShopOpened);
    show(StadiumParent, false);
}

// Jumps straight to a section, where shopNext goes through them in turn. A number outside 0 to 3
// leaves the stands and the camera alone, but is still kept as the current section.
void menumanager::ShopControls(int shopPanelIndex) {
    for (auto& section : shopSelectionPanel)
        show(section, false);
    showAt(shopSelectionPanel, shopPanelIndex, true);
    if (shopPanelIndex >= 0 && shopPanelIndex <= 3) {
        show(ShopMainImage, false);
        shopStands(shopPanelIndex);
        // Only kickers and stadiums have a viewpoint here. Goalkeepers and balls are seen from
        // wherever the camera already is.
        if (shopPanelIndex == 0) cameraTo(pos3);
        if (shopPanelIndex == 2) cameraTo(pos2);
        orbit(true);
    }
    show(mainPanel, false);
    currentShopPanel = shopPanelIndex;
}

void menumanager::shopNext() {
    for (auto& section : shopSelectionPanel)
        show(section, false);
    currentShopPanel += 1;
    // Past the balls, 3 becomes 4 and the modes open. The counter then returns to 0, so the lines
    // below prepare the kickers' section inside the closed shop and leave the kicker's stand
    // showing behind the modes.
    if (currentShopPanel > 3) {
        OpenPanel("mode");
        currentShopPanel = 0;
    }
    showAt(shopSelectionPanel, currentShopPanel, true);
    shopStands(currentShopPanel);
    if (currentShopPanel == 0) cameraTo(pos3);
    // The stadium keeps the camera where it is and leaves the orbit as it was.
    if (currentShopPanel != 2) orbit(true);
    Log::info("current index " + std::to_string(currentShopPanel));
}

// Steps to the neighbouring item and brings models, plates, buttons and price in line with it. Any
// side other than "left" or "right" takes no step and just redraws the current item. The section
// has to be 0 to 3, since it indexes kItemCount directly.
void menumanager::browse(int section, const std::string& side) {
    ShopItems it = items(section);
    for (auto& o : *it.models)
        show(o, false);
    if (it.plates)
        for (auto& o : *it.plates)
            show(o, false);
    const int count = kItemCount[section];
    // A reference to the menu's member, so the step is remembered for the next press.
    int& index = *it.index;
    // Wraps at both ends: among the 12 kickers, right from 11 gives 0 and left from 0 gives 11.
    if (side == "right") index = index + 1 >= count ? 0 : index + 1;
    if (side == "left") index = index - 1 < 0 ? count - 1 : index - 1;
    showAt(*it.models, index, true);
    if (it.plates) showAt(*it.plates, index, true);
    *it.selected = index;

    // An item is owned when its preference holds its own index: kicker 3 needs a 3 under its key.
    // A stored 0 therefore means owned for item 0 and not owned for the others.
    const bool owned = prefs().getInt(keys::indexed(it.ownKey, index)) == index;
    // Buying and the advert are offered exactly when selecting is not, so a player can select only
    // what browse found to be owned.
    show(*it.buy, !owned);
    if (it.reward) show(*it.reward, !owned);
    show(*it.select, owned);
    showLabel(*it.price, !owned);
    if (!owned && *it.price) {
        const int price = priceAt(*it.prices, index);
        (*it.price)->text = std::to_string(price) + (it.dollar ? "$" : "");
    }
    if (section == 2) Log::info("stadium index " + std::to_string(index));
}

// Buys the item browse last put in view. Either the whole purchase goes through, with ownership
// and cash both stored, or only the shortage panel opens.
void menumanager::purchase(int section) {
    ShopItems it = items(section);
    const int index = *it.selected;
    const int price = priceAt(*it.prices, index);
    if (TotalCash < price) {
        show(notEngouhCashPanel, true);
        // The stands are put away behind the panel. notEngouhCashPanelOkay brings back the one
        // that belongs to the open section.
        show(ballParent, false);
        show(CharacterParent, false);
        show(PlayerParent, false);
        if (section == 2) show(StadiumParent, false);
        if (section == 3) show(DressingRoom, false);
        return;
    }
    // Written as the index itself, the form browse compares with.
    prefs().setInt(keys::indexed(it.ownKey, index), index);
    TotalCash -= price;
    // Without this the next update would read the old score and undo the charge.
    prefs().setInt(keys::kScore, TotalCash);
    show(*it.buy, false);
    if (it.reward) show(*it.reward, false);
    show(*it.select, true);
    showLabel(*it.price, false);
}

// These wrappers fix the section number, so a button needs to pass only the side.
void menumanager::PlayerSelection(std::string side) { browse(0, side); }
void menumanager::CharaterSelection(std::string side) { browse(1, side); }
void menumanager::StadiumSelection(std::string side) { browse(2, side); }
void menumanager::BallSelectino(std::string side) { browse(3, side); }

// The same for buying: each passes its section, and the item comes from what was last browsed.
void menumanager::PlayerPurchase() { purchase(0); }
void menumanager::CharacterPurchase() { purchase(1); }
void menumanager::StadiumPurchase() { purchase(2); }
void menumanager::BallPurchase() { purchase(3); }

// Stores the index last browsed without checking ownership here; it relies on browse hiding the
// select button for items that are not owned.
void menumanager::SelectStadium() {
    prefs().setInt(keys::kStadium, stadium_IndexSeleceted);
    Log::info("Stadium " + std::to_string(prefs().getInt(keys::kStadium)));
}

void menumanager::SelectBall() {
    prefs().setInt(keys::kBall, ball_IndexSeleceted);
    Log::info("Ball " + std::to_string(prefs().getInt(keys::kBall)));
}

// After an advert has granted a goalkeeper, the pick goes to characterSelectOnce and the stored
// choice stays as it was. Otherwise the pick is stored and lasts.
void menumanager::SelectCharacter() {
    if (characterSelectedOnce) {
        characterSelectOnce = character_IndexSeleceted;
        characterSelectedOnceGP = true;
    } else {
        prefs().setInt(keys::kCharacter, character_IndexSeleceted);
        // The player's newest choice: a run-only pick made earlier in the run gives way to it.
        characterSelectedOnceGP = false;
    }
    Log::info("Player " + std::to_string(prefs().getInt(keys::kCharacter)));
}

// Splits lasting and granted picks as SelectCharacter does. Either kind also moves the first-run
// guide on to its next pointers.
void menumanager::SelectPlayer() {
    if (playerSelectedOnce) {
        playerSelectOnce = player_IndexSeleceted;
        playerSelectedOnceGP = true;
    } else {
        prefs().setInt(keys::kPlayer, player_IndexSeleceted);
        // The player's newest choice: a run-only pick made earlier in the run gives way to it.
        playerSelectedOnceGP = false;
    }
    Log::info("Player " + std::to_string(prefs().getInt(keys::kPlayer)));
    if (alive(Tutorial::instance)) Tutorial::instance->at(Tutorial::Moment::KickerSelected);
}

namespace {
// Without a live controller no advert is shown.
void showRewarded() {
    if (alive(AdsController::_instance)) AdsController::_instance->ShowRewardedWithFallback();
}
} // namespace

void menumanager::PlayerPurchaseRewarded() {
    // Raised before the advert is asked for, because rewardCompleted takes no argument and learns
    // from these flags what to hand out.
    playerUnlockOnce = true;
    showRewarded();
}

void menumanager::CharacterPurchaseRewarded() {
    characterUnlockOnce = true;
    showRewarded();
}

void menumanager::ReqestRewardedAd() {
    // Marks the reward as cash rather than an item.
    isMainReward = true;
    showRewarded();
}

// Hands out whatever the raised flags ask for and lowers each as it goes, so a second call with no
// new request gives nothing.
void menumanager::rewardCompleted() {
    if (isMainReward) {
        isMainReward = false;
        // Added to the stored score, not to TotalCash, which follows on the next update: 200
        // becomes 700.
        prefs().setInt(keys::kScore, prefs().getInt(keys::kScore) + 500);
        show(notEngouhCashPanel, false);
        // Closes the shortage panel and also brings back the stand that purchase had hidden.
        notEngouhCashPanelOkay();
    }
    if (characterUnlockOnce) {
        characterUnlockOnce = false;
        // Only the buttons change, and no ownership is stored. The next browse finds the item not
        // owned and offers it for sale again.
        show(CharacterBuy_Btn, false);
        show(CharacterSelect_Btn, true);
        // From here SelectCharacter treats the pick as granted and does not store it.
        characterSelectedOnce = true;
    }
    if (playerUnlockOnce) {
        playerUnlockOnce = false;
        show(PlayerBuy_Btn, false);
        show(PlayerSelect_Btn, true);
        playerSelectedOnce = true;
    }
}

void menumanager::notEngouhCashPanelOkay() {
    // A failed stadium purchase leaves its stand hidden until the section is opened again.
    auto sectionShowing = [&](int k) {
        return size_t(k) < shopSelectionPanel.size() && showing(shopSelectionPanel[size_t(k)]);
    };
    // Goes by the section that is showing, not by the counter, and restores its stand together
    // with the dressing room, which the balls' shortage hides as well.
    if (sectionShowing(1)) {
        show(CharacterParent, true);
        show(DressingRoom, true);
    } else if (sectionShowing(3)) {
        show(ballParent, true);
        show(DressingRoom, true);
    } else if (sectionShowing(0)) {
        show(PlayerParent, true);
        show(DressingRoom, true);
    }
    show(notEngouhCashPanel, false);
}

// Waits with the loading panel up, then loads the scene at index 2. Callers store the mode, level
// or targets before starting it, so those values are in place when the match loads.
Routine menumanager::NextScene() {
    co_await waitSeconds(7);
    engine().scenes().loadScene(2);
}

// Registers the members under the names given as strings, with their spelling as it stands.
// Whatever refers to a member by name depends on these strings, so renaming one means changing
// those references too.
void menumanager::describe(Fields& f) {
    f.field("playerSelectOnce", &menumanager::playerSelectOnce);
    f.field("characterSelectOnce", &menumanager::characterSelectOnce);
    f.field("mainPanel", &menumanager::mainPanel);
    f.field("modesPanel", &menumanager::modesPanel);
    f.field("shopPanel", &menumanager::shopPanel);
    f.field("settingPanel", &menumanager::settingPanel);
    f.field("levelSelectionPanel", &menumanager::levelSelectionPanel);
    f.field("HighScorePanel", &menumanager::HighScorePanel);
    f.field("LoadingPanel", &menumanager::LoadingPanel);
    f.field("QuitPanel", &menumanager::QuitPanel);
    f.field("TryYourLuckPanel", &menumanager::TryYourLuckPanel);
    f.field("ConnectionPanel", &menumanager::ConnectionPanel);
    f.field("bottomBar", &menumanager::bottomBar);
    f.field("CongratsPanel", &menumanager::CongratsPanel);
    f.field("CongratsText", &menumanager::CongratsText);
    f.field("NoticePanel", &menumanager::NoticePanel);
    f.field("NoticeText", &menumanager::NoticeText);
    f.field("modesLock", &menumanager::modesLock);
    f.field("modesPrice", &menumanager::modesPrice);
    f.field("levelSelectionParent", &menumanager::levelSelectionParent);
    f.field("selectedStadiumImage", &menumanager::selectedStadiumImage);
    f.field("selectedStadiumImageLock", &menumanager::selectedStadiumImageLock);
    f.field("HighScoreText", &menumanager::HighScoreText);
    f.field("targetGoals", &menumanager::targetGoals);
    f.field("totalShots", &menumanager::totalShots);
    f.field("cashText", &menumanager::cashText);
    f.field("goldText", &menumanager::goldText);
    f.field("RankSlider", &menumanager::RankSlider);
    f.field("musicON", &menumanager::musicON);
    f.field("soundON", &menumanager::soundON);
    f.field("clip", &menumanager::clip);
    f.field("FortuneWheel", &menumanager::FortuneWheel);
    f.field("mainANimator", &menumanager::mainANimator);
    f.field("qualitySelector", &menumanager::qualitySelector);
    f.field("shopSelectionPanel", &menumanager::shopSelectionPanel);
    f.field("DressingRoom", &menumanager::DressingRoom);
    f.field("PlayerParent", &menumanager::PlayerParent);
    f.field("CharacterParent", &menumanager::CharacterParent);
    f.field("StadiumParent", &menumanager::StadiumParent);
    f.field("ballParent", &menumanager::ballParent);
    f.field("mainCam", &menumanager::mainCam);
    f.field("PlayersPos", &menumanager::PlayersPos);
    f.field("ShopMainImage", &menumanager::ShopMainImage);
    f.field("pos2", &menumanager::pos2);
    f.field("pos3", &menumanager::pos3);
    f.field("Players", &menumanager::Players);
    f.field("PlayersStats", &menumanager::PlayersStats);
    f.field("Characters", &menumanager::Characters);
    f.field("characterNames", &menumanager::characterNames);
    f.field("Stadiums", &menumanager::Stadiums);
    f.field("StadiumsNames", &menumanager::StadiumsNames);
    f.field("Balls", &menumanager::Balls);
    f.field("player_Prices", &menumanager::player_Prices);
    f.field("character_Prices", &menumanager::character_Prices);
    f.field("stadiums_Prices", &menumanager::stadiums_Prices);
    f.field("ball_Prices", &menumanager::ball_Prices);
    f.field("PlayerBuy_Btn", &menumanager::PlayerBuy_Btn);
    f.field("PlayerSelect_Btn", &menumanager::PlayerSelect_Btn);
    f.field("PlayerPrice_Text", &menumanager::PlayerPrice_Text);
    f.field("PlayerReward_Btn", &menumanager::PlayerReward_Btn);
    f.field("CharacterBuy_Btn", &menumanager::CharacterBuy_Btn);
    f.field("CharacterSelect_Btn", &menumanager::CharacterSelect_Btn);
    f.field("CharacterPrice_Text", &menumanager::CharacterPrice_Text);
    f.field("CharacterReward_Btn", &menumanager::CharacterReward_Btn);
    f.field("StadiumBuy_Btn", &menumanager::StadiumBuy_Btn);
    f.field("StadiumSelect_Btn", &menumanager::StadiumSelect_Btn);
    f.field("StadiumPrice_Text", &menumanager::StadiumPrice_Text);
    f.field("BallBuy_Btn", &menumanager::BallBuy_Btn);
    f.field("BallSelect_Btn", &menumanager::BallSelect_Btn);
    f.field("BallPrice_Text", &menumanager::BallPrice_Text);
    f.field("notEngouhCashPanel", &menumanager::notEngouhCashPanel);
    // Of the methods, only those registered here can be reached by name, and a new button action
    // needs a line of its own.
    f.method("OpenPanel", &menumanager::OpenPanel);
    f.method("modeSelection", &menumanager::modeSelection);
    f.method("HighScoreOkay", &menumanager::HighScoreOkay);
    f.method("Level_Selection", &menumanager::Level_Selection);
    f.method("ModesUnlock", &menumanager::ModesUnlock);
    f.method("playMode", &menumanager::playMode);
    f.method("SettingControl", &menumanager::SettingControl);
    f.method("quialitySetting", &menumanager::quialitySetting);
    f.method("Btn_ftn", &menumanager::Btn_ftn);
    f.method("PanelCustom", &menumanager::PanelCustom);
    f.method("shopPanelOpen", &menumanager::shopPanelOpen);
    f.method("ShopControls", &menumanager::ShopControls);
    f.method("shopNext", &menumanager::shopNext);
    f.method("PlayerSelection", &menumanager::PlayerSelection);
    f.method("CharaterSelection", &menumanager::CharaterSelection);
    f.method("StadiumSelection", &menumanager::StadiumSelection);
    f.method("BallSelectino", &menumanager::BallSelectino);
    f.method("PlayerPurchase", &menumanager::PlayerPurchase);
    f.method("CharacterPurchase", &menumanager::CharacterPurchase);
    f.method("StadiumPurchase", &menumanager::StadiumPurchase);
    f.method("BallPurchase", &menumanager::BallPurchase);
    f.method("SelectPlayer", &menumanager::SelectPlayer);
    f.method("SelectCharacter", &menumanager::SelectCharacter);
    f.method("SelectStadium", &menumanager::SelectStadium);
    f.method("SelectBall", &menumanager::SelectBall);
    f.method("PlayerPurchaseRewarded", &menumanager::PlayerPurchaseRewarded);
    f.method("CharacterPurchaseRewarded", &menumanager::CharacterPurchaseRewarded);
    f.method("ReqestRewardedAd", &menumanager::ReqestRewardedAd);
    f.method("notEngouhCashPanelOkay", &menumanager::notEngouhCashPanelOkay);
}

} // namespace topbin
