/*
 * Runs one match from its start panel to its end panel. awake() dresses the scene from the stored
 * choices, start() sets texts, shots and target for the mode, and update() refreshes the figures
 * and then applies the mode's own end rule to goals, shots or time. The rules keep running while
 * an end panel is up, so the flag once guards the payout. Routines open the career panels after a
 * delay, and lateUpdate() matches the backdrop to them.
 */
#include "game/flow/GamePlay.h"

#include "engine/Engine.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/AdsController.h"
#include "game/common/GameConfig.h"
#include "game/common/GameModes.h"
#include "game/flow/CounterPop.h"
#include "game/flow/menumanager.h"
#include "game/keeper/GoalKeeperLevel.h"
#include "game/shot/Shoot.h"
#include "game/tuning/GKDebug.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace topbin {
namespace {

constexpr int kMainMenuScene = 1;
constexpr int kGamePlayScene = 2;
constexpr int kKeeperLevels = 14;
constexpr int kChallengeTasks = 5;

// An unset reference counts as not showing, and show() below skips it, so a scene may leave panels
// out.
bool showing(const Ref<SceneObject>& o) { return o && o->activeSelf(); }
void show(const Ref<SceneObject>& o, bool on) {
    if (o) o->setActive(on);
}

/// Exactly the entry at `index` active; an index the list does not reach keeps its first entry,
/// so a selection the scene has no model for never leaves it without one.
void selectOne(const std::vector<Ref<SceneObject>>& list, int index, const char* what) {
    if (list.empty()) return;
    if (index < 0 || size_t(index) >= list.size()) {
        Log::warning(format("{0} {1} has no model in this scene; showing {0} 0", what, index));
        index = 0;
    }
    // All go off before the chosen one goes on, so a list that holds the same object twice still
    // ends with it active.
    for (auto& o : list)
        show(o, false);
    show(list[size_t(index)], true);
}

} // namespace

// 75.4 becomes 75, is padded to "0075" and reads "00:75": the digits are plain seconds, not
// minutes and seconds. From 10000 up the left part simply grows longer.
std::string GamePlay::clockText(float seconds) {
    // The pattern "00:00" of a number: rounded half away from zero, at least four digits.
    long whole = std::lround(double(seconds));
    if (whole < 0) whole = 0;
    std::string digits = std::to_string(whole);
    if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
    digits.insert(digits.size() - 2, ":");
    return digits;
}

void GamePlay::awake() {
    // The pause leaves the scale at 0, and Retry() and mainMenu() load a scene without setting it
    // back, so a new match sets it itself.
    engine().time().setTimeScale(1);
    Prefs& p = prefs();
    // The tutorial shows only while this flag is 0; it is set at once, so the next match starts
    // without it.
    if (p.getInt(keys::kGameplay) == 0) {
        show(Tutorial, true);
        p.setInt(keys::kGameplay, 1);
    }
    // A goalkeeper granted for this run by an advert stands in for the saved one; the menu that
    // granted it is gone by now, and its last values are still read.
    const bool runOnly = menumanager::characterSelectedOnceGP && menumanager::instance;
    selectOne(CharacterSelected,
              runOnly ? menumanager::instance->characterSelectOnce : p.getInt(keys::kCharacter),
              "goalkeeper");
    selectOne(StadiumSelected, p.getInt(keys::kStadium), "stadium");
    const int ball = p.getInt(keys::kBall);
    selectOne(BallSelected, ball, "ball");
    const int flag = p.getInt(keys::kStadiumSelected);
    // An index with no texture leaves the three flags with the material they have.
    if (flag >= 0 && size_t(flag) < flagTextures.size())
        for (const Ref<MeshRenderer>& r : {flag1Material, flag2Material, flag3Material})
            if (r) r->material().mainTexture = flagTextures[size_t(flag)];
}

void GamePlay::start() {
    instance = std::static_pointer_cast<GamePlay>(shared());
    menumanager::GameStarted = true;
    show(levelSelectionStartPanel, true);
    Prefs& p = prefs();
    // Said here rather than at the selection, so that a refused command line prints only its error.
    Log::info("Ball Selected " + toText(p.getInt(keys::kBall)));
    Log::info("current mode " + p.getString(keys::kMode));
    startByMode(currentGameMode(p));
    Log::info("target goals to score " + toText(p.getInt(keys::kTarget)));
    const int sound = p.getInt(keys::kSound);
    // Any other stored value leaves the sound as it is.
    if (sound == keys::kOn) AudioSystem::setPaused(false);
    if (sound == keys::kOff) AudioSystem::setPaused(true);
    // All the tasks go off first, so just the drawn one shows. A draw past the end of a shorter
    // list shows none.
    if (currentGameMode(p).randomChallengeTask) {
        for (auto& o : ChallengeChanllenges)
            show(o, false);
        const int pick = Random::range(0, kChallengeTasks);
        if (size_t(pick) < ChallengeChanllenges.size()) show(ChallengeChanllenges[size_t(pick)], true);
    }
    // A kick is as good as the start panel's button: the player has begun.
    Shoot::EventShoot.add(this, &GamePlay::StartMatch);
    // Esc is the back key; in a match it pauses. The end panels have their own buttons.
    escShortcut_ = engine().ui().addShortcut(Key::Escape, [this] {
        // Esc does nothing while one of these panels is up, so it cannot open the pause panel over
        // a finished match.
        if (showing(completePanel) || showing(failPanel) || showing(finishPanel) || showing(RewardPanel))
            return;
        PauseFtn();
    });
}

void GamePlay::onDestroy() {
    // The event belongs to Shoot and not to this object, so the handler added in start() must come
    // off here or a later kick would call a destroyed match.
    Shoot::EventShoot.remove(this, &GamePlay::StartMatch);
    // A negative id means that no shortcut is registered; resetting it keeps a second call from
    // removing it twice.
    if (escShortcut_ >= 0) engine().ui().removeShortcut(escShortcut_);
    escShortcut_ = -1;
}

// Sets up panels, texts and counters by how the mode ends. Career takes target, shots and level
// from the preferences, which NextBtn() fills for the following level; the other modes take their
// shots from the mode itself.
void GamePlay::startByMode(const GameMode& mode) {
    Prefs& p = prefs();
    if (mode.matchEnd == MatchEnd::Career) {
        show(NextButton, true);
        show(RetryButton, false);
        const int target = p.getInt(keys::kTarget);
        if (startPanelText) startPanelText->text = startSentence(mode, target);
        totalShots = p.getInt(keys::kShots);
        totalGoals = target;
        current_Level = p.getInt(keys::kLevelSelected);
        // The list is checked for length as well, and levels from the fourth on show no entry even
        // if the list has one.
        if (current_Level >= 0 && size_t(current_Level) < kickOffChanllenges.size() && current_Level < 3)
            show(kickOffChanllenges[size_t(current_Level)], true);
        // Levels are stored from 0 and shown from 1.
        if (startPanelTitle) startPanelTitle->text = "CAREER  LEVEL " + toText(current_Level + 1);
        return;
    }
    if (mode.name.empty()) return; // no mode chosen: the scene's own texts stay
    if (startPanelText) startPanelText->text = startSentence(mode, 0);
    if (startPanelTitle) {
        std::string title(mode.name);
        // Taken as unsigned char because std::toupper is undefined for negative values other than
        // EOF, which a plain char can hold.
        std::transform(title.begin(), title.end(), title.begin(),
                       [](unsigned char c) { return char(std::toupper(c)); });
        startPanelTitle->text = title;
    }
    if (mode.matchEnd == MatchEnd::Never) return; // practice: the sentence only
    totalShots = mode.startShots;
    // Stored because update() reads the target label's number from the preferences, not from
    // totalShots.
    if (mode.writesTarget) p.setInt(keys::kTarget, mode.startShots);
    show(NextButton, false);
    show(RetryButton, true);
    if (mode.matchEnd == MatchEnd::Clock && TimeText) TimeText->setEnabled(true);
}

void GamePlay::StartMatch() { show(levelSelectionStartPanel, false); }

void GamePlay::connectionGate() {
    // Offline the game stands still behind the connection panel. Back online it runs again; the
    // time scale is given back only when the gate took it, so the pause and slow motion hold.
    const bool online = !alive(AdsController::_instance) || AdsController::_instance->ConnectionAvailable;
    show(ConnectionPanel, !online);
    if (!online) {
        // Set again on every offline frame, so ending the pause behind the panel, which sets the
        // scale to 1, does not set the game going.
        engine().time().setTimeScale(0);
        frozeForConnection_ = true;
    } else if (frozeForConnection_) {
        engine().time().setTimeScale(isPause ? 0.0f : 1.0f);
        frozeForConnection_ = false;
    }
}

void GamePlay::setLabel(const Ref<TextLabel>& label, const std::string& text, bool pop) {
    // An unchanged text returns here, so calling this every frame neither rewrites the label nor
    // restarts its pop.
    if (!label || label->text == text) return;
    label->text = text;
    if (pop)
        if (auto* p = label->gameObject().getComponent<CounterPop>()) p->pop();
}

void GamePlay::showFigures() {
    // The texts are filled even while hidden, so a panel opens with current figures. finishPanel
    // is not among the panels that bring them up.
    const bool onPanel = showing(pausePanel) || showing(failPanel) || showing(completePanel);
    setLabel(panelShortsText, toText(totalShots), false);
    setLabel(panelSuccessText, toText(goals), false);
    // Whole-number division: 27 goals read 2%, and fewer than ten read 0%.
    setLabel(panelBonusText, toText(goals / 10) + "%", false);
    setLabel(panelGoalKeeperText, toText(totalShots), false);
    for (const Ref<TextLabel>& l : {panelShortsText, panelSuccessText, panelBonusText, panelGoalKeeperText})
        if (l) l->setEnabled(onPanel);
    show(panelFigures, onPanel);
}

void GamePlay::applyKeeperDifficulty(const GameMode& mode) {
    const float fraction = mode.keeperDifficulty;
    if (mode.matchEnd != MatchEnd::Career && mode.name != keys::modes::kNoMiss &&
        mode.name != keys::modes::kChallenge) {
        show(NextButton, false);
        show(RetryButton, true);
    }
    // Without the tuning object nothing is recorded as applied, so the next frame tries again.
    if (!alive(GKDebug::instance)) return;
    // A match that never ends (practice) starts at the mode's level and then leaves the keeper
    // to the tuning panel. A counted match holds the mode's level: the level control is asked
    // again whenever the keeper stands at another one (a panel moved it, a turn reset set its
    // own), rather than raising the level event sixty times a second for nothing.
    const int level = int(std::clamp(fraction, 0.0f, 1.0f) * float(kKeeperLevels - 1) + 1e-4f);
    // The fraction spans 14 levels numbered 0 to 13: 0.5 gives 6.5, cut to 6, and 1 gives 13. The
    // small addend keeps a product a hair below a whole number from dropping a level. A negative
    // appliedKeeperLevel_ means that none has been set yet.
    if (appliedKeeperLevel_ >= 0) {
        if (mode.matchEnd == MatchEnd::Never) return;
        if (alive(GoalKeeperLevel::share) && GoalKeeperLevel::share->_level == level) return;
    }
    GKDebug::instance->onValueChanged_LevelGK(fraction);
    appliedKeeperLevel_ = level;
}

void GamePlay::update() {
    // Comes first so that the time scale and the connection panel are settled before the rules
    // below run.
    connectionGate();
    showFigures();
    if (current_Level == 0 && totalShots <= 5) show(TutorialPanel, false);

    Prefs& p = prefs();
    const GameMode& mode = currentGameMode(p);
    applyKeeperDifficulty(mode);

    // The live figures; a counter that changes pops, so a goal or a spent shot is seen at once.
    if (panelScoreText) panelScoreText->text = toText(p.getInt(keys::kCurrentScore));
    if (scoreText && score != shownScore_)
        setLabel(scoreText, "SCORE " + toText(score), shownScore_ != INT_MIN);
    shownScore_ = score;
    p.setInt(keys::kCurrentScore, score);
    // A mode that counts no shots has neither shots nor a target to show.
    const bool counts = mode.shotCost != ShotCost::Never;
    const int target = p.getInt(keys::kTarget);
    // INT_MIN in a shown value means that nothing has been written yet, so the first text of a
    // match appears without a pop.
    if (target != shownTarget_)
        setLabel(target_Text, counts ? "TARGET " + toText(target) : "TARGET -", shownTarget_ != INT_MIN);
    shownTarget_ = target;
    if (goals != shownGoals_) setLabel(goalText, "GOALS " + toText(goals), shownGoals_ != INT_MIN);
    shownGoals_ = goals;
    // INT_MAX stands for no shot count. It stays the same from frame to frame, so "SHOTS -" is
    // written once and does not pop as totalShots changes.
    const int shots = counts ? totalShots : INT_MAX;
    if (shots != shownShots_)
        setLabel(shootText, shots == INT_MAX ? "SHOTS -" : "SHOTS " + toText(shots), shownShots_ != INT_MIN);
    shownShots_ = shots;

    switch (mode.matchEnd) {
    case MatchEnd::Career:
        careerRule();
        break;
    case MatchEnd::ShotsOut:
        shotsOutRule(mode);
        break;
    case MatchEnd::Clock:
        clockRule(mode);
        break;
    case MatchEnd::Never:
        break;
    }

    // The offer of three more shots counts down the seconds it stays up.
    const bool rewardShowing = showing(RewardPanel);
    // Only the frame on which the panel appears takes the time, so a second offer counts down from
    // the full length again.
    if (rewardShowing && !rewardWasShowing_) rewardShownAt_ = time().time();
    rewardWasShowing_ = rewardShowing;
    if (rewardShowing && rewardCountdownText) {
        // The same kRewardSeconds is the wait in lostDisplay(), which closes the offer; change the
        // length there and here together.
        const float left = std::max(0.0f, kRewardSeconds - (time().time() - rewardShownAt_));
        // Rounded up, so 2.3 seconds left read 3. The small amount taken off keeps a rounding
        // error just above 3 from reading 4.
        rewardCountdownText->text = toText(int(std::ceil(left - 1e-4f)));
    }
    // Without notify, so copying the state to the toggle does not act as a press on it.
    if (pauseToggle) pauseToggle->setIsOnWithoutNotify(isPause);
}

// After the frame's routines, which show the won and lost panels: the backdrop comes with them.
void GamePlay::lateUpdate() {
    show(modalBackdrop, showing(pausePanel) || showing(completePanel) || showing(failPanel) ||
                            showing(finishPanel) || showing(RewardPanel));
}

// Judged on every frame of a career match. Reaching the target wins; running out of shots, or
// having fewer left than goals still needed, starts the losing path, which shotTest() can turn
// back by adding shots.
void GamePlay::careerRule() {
    Prefs& p = prefs();
    const int target = p.getInt(keys::kTarget);
    if (goals >= target) {
        isComplete = true;
        startRoutine(wonCheck());
        if (!once) {
            once = true;
            // Only a level at or past the stored mark moves it: winning level 4 with the mark at 4
            // stores 5, while replaying level 2 leaves it alone.
            if (current_Level >= p.getInt(keys::kLevelUnlock))
                p.setInt(keys::kLevelUnlock, p.getInt(keys::kLevelSelected) + 1);
            const int star = p.getInt(keys::kStar);
            const int played = p.getInt(keys::kLevelSelected);
            for (int n = 0; n <= played; ++n) {
                p.setInt(keys::indexed(keys::kLevelSelectedStarPrefix, n), star);
                Log::info(format("levelselectedstar{0} = {1}", n, star));
            }
            pay();
        }
    }
    if (totalShots <= 0 && goals != target) {
        // Clearing isFail lets lostDisplay() open the fail panel after its wait; shotTest() sets
        // it again when extra shots are given.
        isComplete = false;
        isFail = false;
        startRoutine(lostDisplay());
        // A lost level's score goes to "cash" once, however many frames the loss is seen in.
        if (!cashAdded_) {
            cashAdded_ = true;
            p.setInt(keys::kCash, p.getInt(keys::kCash) + score);
        }
    }
    // With a target of 5, 2 goals and 2 shots left, 2 is less than the 3 still needed, so the
    // offer appears before the last kicks are taken. With 3 shots left play goes on.
    if (totalShots < target - goals) {
        isComplete = false;
        isFail = false;
        show(RewardPanel, true);
        startRoutine(lostDisplay());
    }
}

void GamePlay::shotsOutRule(const GameMode& mode) {
    if (totalShots > 0) return;
    // Shown again on each frame from here on, while everything below the check on once happens a
    // single time.
    show(mode.endPanel == EndPanel::Complete ? completePanel : finishPanel, true);
    if (once) return;
    once = true;
    pay();
    bestScore(mode);
    // This adds to the same stored count that the fortune wheel lowers by one for each prize.
    if (mode.earnsWheelChance) prefs().setInt(keys::kChance, prefs().getInt(keys::kChance) + 1);
}

void GamePlay::clockRule(const GameMode& mode) {
    if (TimeText) TimeText->setEnabled(true);
    // The clock stands until StartMatch() has closed the start panel, by its button or by the
    // first kick.
    if (!showing(levelSelectionStartPanel)) timer -= time().deltaTime();
    if (timer > 0) {
        if (TimeText) TimeText->text = clockText(timer);
        return;
    }
    // The time label keeps the last text written while the timer was above 0.
    show(finishPanel, true);
    if (once) return;
    once = true;
    pay();
    bestScore(mode);
}

void GamePlay::pay() {
    Prefs& p = prefs();
    // Stored first because the sum below reads the score back: a balance of 300 and a score of 120
    // give 420. Nothing here prevents a second payment, so callers must guard it with once.
    p.setInt(keys::kCurrentScore, score);
    p.setInt(keys::kScore, p.getInt(keys::kScore) + p.getInt(keys::kCurrentScore));
}

void GamePlay::bestScore(const GameMode& mode) {
    if (panelGoalsText) panelGoalsText->text = toText(goals);
    // An empty key marks a mode that keeps no record, so the goals text is all it fills.
    if (mode.highScoreKey.empty()) return;
    const int best = prefs().getInt(mode.highScoreKey);
    // A score equal to the record leaves the store untouched, and the panel shows the stored
    // number.
    if (score > best) {
        if (panelHighScoreText) panelHighScoreText->text = toText(score);
        prefs().setInt(mode.highScoreKey, score);
    } else if (panelHighScoreText) {
        panelHighScoreText->text = toText(best);
    }
}

Routine GamePlay::wonCheck() {
    // isComplete is read after the wait, since careerRule() and shotTest() can clear it in the
    // meantime.
    co_await waitSeconds(kWonPanelDelay);
    if (isComplete) {
        show(completePanel, true);
        co_return;
    }
    const int target = prefs().getInt(keys::kTarget);
    if (goals == totalGoals && totalShots >= target - goals) co_return;
    if (goals == totalGoals && !isFail) {
        show(RewardPanel, true);
        startRoutine(lostDisplay());
    }
    once = true;
}

Routine GamePlay::lostDisplay() {
    co_await waitSeconds(kRewardSeconds);
    show(RewardPanel, false);
    // Read after the wait: when shotTest() has given extra shots, isFail is true and the match
    // goes on without the fail panel. The offer is closed either way.
    if (!isFail) show(failPanel, true);
    once = true;
}

// Flips the pause, so the same call from Esc or a button both opens and closes it.
// connectionGate() reads isPause to choose the scale it gives back.
void GamePlay::PauseFtn() {
    isPause = !isPause;
    if (isPause) {
        show(pausePanel, true);
        if (alive(AdsController::_instance)) AdsController::_instance->ShowInterstitialAd();
        engine().time().setTimeScale(0);
    } else {
        show(pausePanel, false);
        engine().time().setTimeScale(1);
    }
    if (pauseToggle) pauseToggle->setIsOnWithoutNotify(isPause);
}

// Level, target and shots stay in the preferences, so the reloaded scene sets up the same match.
void GamePlay::Retry() { engine().scenes().loadScene(engine().scenes().activeSceneName()); }

void GamePlay::mainMenu() { engine().scenes().loadScene(kMainMenuScene); }

void GamePlay::NextBtn() {
    Prefs& p = prefs();
    // Order matters, as each value comes from the one before: from level 1 the stored level
    // becomes 2, the target 2 + 3 = 5 and the shots 5 + 3 = 8, always three misses to spare.
    p.setInt(keys::kLevelSelected, p.getInt(keys::kLevelSelected) + 1);
    p.setInt(keys::kTarget, p.getInt(keys::kLevelSelected) + 3);
    p.setInt(keys::kShots, p.getInt(keys::kTarget) + 3);
    engine().scenes().loadScene(kGamePlayScene);
}

void GamePlay::askForReward() {
    if (alive(AdsController::_instance))
        AdsController::_instance->ShowRewardedWithFallback();
    else
        Log::warning("no advertising controller in this scene: the rewarded advert is not shown");
}

void GamePlay::DoubleReward() {
    // Raised before the request, so the flag already tells what the advert is for when the reward
    // arrives.
    isDouble = true;
    askForReward();
}

void GamePlay::ShowDoubleReward() { DoubleReward(); }

void GamePlay::ShotsReward() {
    shots3 = true;
    askForReward();
}

void GamePlay::ShootGameAd() { engine().urlOpener().open(GameConfig::get().links.shootgame); }

// Hands out the three extra shots. With a target of 5, 2 goals and 2 shots left, the count becomes
// 5, careerRule() no longer finds the match lost, and play goes on.
void GamePlay::shotTest() {
    shots3 = false;
    // Both are closed because the advert may outlast the offer, and lostDisplay() may have put the
    // fail panel in its place.
    show(failPanel, false);
    show(RewardPanel, false);
    totalShots += 3;
    isComplete = false;
    // Tells a lostDisplay() still waiting not to open the fail panel.
    isFail = true;
}

// Registers the scene references, the counters and the handlers under text names. Run state such
// as once, isPause and the shown values is left out.
void GamePlay::describe(Fields& f) {
    f.field("flag1Material", &GamePlay::flag1Material);
    f.field("flag2Material", &GamePlay::flag2Material);
    f.field("flag3Material", &GamePlay::flag3Material);
    f.field("flagTextures", &GamePlay::flagTextures);
    f.field("current_Level", &GamePlay::current_Level);
    f.field("goals", &GamePlay::goals);
    f.field("totalGoals", &GamePlay::totalGoals);
    f.field("totalShots", &GamePlay::totalShots);
    f.field("score", &GamePlay::score);
    f.field("timer", &GamePlay::timer);
    f.field("goalText", &GamePlay::goalText);
    f.field("shootText", &GamePlay::shootText);
    f.field("scoreText", &GamePlay::scoreText);
    f.field("target_Text", &GamePlay::target_Text);
    f.field("startPanelText", &GamePlay::startPanelText);
    f.field("TimeText", &GamePlay::TimeText);
    f.field("panelShortsText", &GamePlay::panelShortsText);
    f.field("panelGoalsText", &GamePlay::panelGoalsText);
    f.field("panelBonusText", &GamePlay::panelBonusText);
    f.field("panelGoalKeeperText", &GamePlay::panelGoalKeeperText);
    f.field("panelSuccessText", &GamePlay::panelSuccessText);
    f.field("panelScoreText", &GamePlay::panelScoreText);
    f.field("panelHighScoreText", &GamePlay::panelHighScoreText);
    f.field("pausePanel", &GamePlay::pausePanel);
    f.field("completePanel", &GamePlay::completePanel);
    f.field("failPanel", &GamePlay::failPanel);
    f.field("finishPanel", &GamePlay::finishPanel);
    f.field("RewardPanel", &GamePlay::RewardPanel);
    f.field("levelSelectionStartPanel", &GamePlay::levelSelectionStartPanel);
    f.field("TutorialPanel", &GamePlay::TutorialPanel);
    f.field("Tutorial", &GamePlay::Tutorial);
    f.field("ConnectionPanel", &GamePlay::ConnectionPanel);
    f.field("NextButton", &GamePlay::NextButton);
    f.field("RetryButton", &GamePlay::RetryButton);
    f.field("doubleRewardButtons", &GamePlay::doubleRewardButtons);
    f.field("StadiumSelected", &GamePlay::StadiumSelected);
    f.field("CharacterSelected", &GamePlay::CharacterSelected);
    f.field("BallSelected", &GamePlay::BallSelected);
    f.field("kickOffChanllenges", &GamePlay::kickOffChanllenges);
    f.field("ChallengeChanllenges", &GamePlay::ChallengeChanllenges);
    f.field("failScenario", &GamePlay::failScenario);
    f.field("completeScrenario", &GamePlay::completeScrenario);
    f.field("failScenarioPlayer", &GamePlay::failScenarioPlayer);
    f.field("completeScenarioPlayer", &GamePlay::completeScenarioPlayer);
    f.field("startPanelTitle", &GamePlay::startPanelTitle);
    f.field("rewardCountdownText", &GamePlay::rewardCountdownText);
    f.field("panelFigures", &GamePlay::panelFigures);
    f.field("pauseToggle", &GamePlay::pauseToggle);
    f.field("modalBackdrop", &GamePlay::modalBackdrop);
    f.method("PauseFtn", &GamePlay::PauseFtn);
    f.method("Retry", &GamePlay::Retry);
    f.method("mainMenu", &GamePlay::mainMenu);
    f.method("NextBtn", &GamePlay::NextBtn);
    f.method("DoubleReward", &GamePlay::DoubleReward);
    f.method("ShowDoubleReward", &GamePlay::ShowDoubleReward);
    f.method("ShotsReward", &GamePlay::ShotsReward);
    f.method("ShootGameAd", &GamePlay::ShootGameAd);
    f.method("shotTest", &GamePlay::shotTest);
    f.method("StartMatch", &GamePlay::StartMatch);
}

} // namespace topbin
