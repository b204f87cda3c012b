#pragma once
// The referee of one match: the mode's start, the figures on screen, the keeper's difficulty for
// the mode, the mode's end rule with its panels, and the bookkeeping of a match that is over
// (coins, best score, career). The goal judge and the shot controller change the counters; this
// only reads them.

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/Toggle.h"

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace topbin {

struct GameMode;

class GamePlay : public Component {
public:
    /// Set when the scene has started.
    static inline std::shared_ptr<GamePlay> instance;

    Ref<MeshRenderer> flag1Material, flag2Material, flag3Material;
    std::vector<TextureRef> flagTextures; ///< by "stadiumselected"

    int current_Level = 0; ///< the career level played; 0 outside "kickoff"
    int goals = 0;         ///< goals scored in this match
    int totalGoals = 0;    ///< the career level's target
    int totalShots = 0;    ///< shots left
    int score = 0;         ///< match score (20 a goal)
    float timer = 60;      ///< the time-attack clock, seconds

    Ref<TextLabel> goalText, shootText, scoreText, target_Text;
    Ref<TextLabel> startPanelText, TimeText;
    Ref<TextLabel> panelShortsText, panelGoalsText, panelBonusText, panelGoalKeeperText, panelSuccessText,
        panelScoreText, panelHighScoreText;

    Ref<SceneObject> pausePanel, completePanel, failPanel, finishPanel, RewardPanel;
    Ref<SceneObject> levelSelectionStartPanel;
    Ref<SceneObject> TutorialPanel, Tutorial;
    Ref<SceneObject> ConnectionPanel;
    Ref<SceneObject> NextButton, RetryButton;
    /// The end panels' double-reward buttons; a reward is doubled once, so they go once it is.
    std::vector<Ref<SceneObject>> doubleRewardButtons;
    std::vector<Ref<SceneObject>> StadiumSelected, CharacterSelected, BallSelected;
    std::vector<Ref<SceneObject>> kickOffChanllenges;              ///< hints of career levels 0, 1 and 2
    std::vector<Ref<SceneObject>> ChallengeChanllenges;            ///< one of the first five shows at a time
    std::vector<Ref<SceneObject>> failScenario, completeScrenario; ///< by "character"
    std::vector<Ref<SceneObject>> failScenarioPlayer, completeScenarioPlayer; ///< by "player"

    bool once = false;       ///< the end-of-match bookkeeping has run
    bool isComplete = false; ///< the career level is won
    bool isFail = false;     ///< three more shots were taken: a pending lost panel stays away
    bool isDouble = false;   ///< a double-reward advert was asked for
    bool shots3 = false;     ///< a three-more-shots advert was asked for
    bool isPause = false;

    // Beyond the referee's own figures: what makes them readable.
    Ref<TextLabel> startPanelTitle;     ///< the start panel's heading: the mode, or the career level
    Ref<TextLabel> rewardCountdownText; ///< seconds left to take the three more shots
    Ref<SceneObject> panelFigures;      ///< the block that holds the four panel figures and their captions
    Ref<Toggle> pauseToggle;            ///< the scoreboard's pause switch, kept in step with isPause
    Ref<SceneObject> modalBackdrop;     ///< dims the game and takes its presses while a modal panel shows

    /// Seconds the offer of three more shots stays up before the lost panel.
    static constexpr float kRewardSeconds = 6;
    /// Seconds from the winning goal to the won panel.
    static constexpr float kWonPanelDelay = 1;

    void awake() override;
    void start() override;
    void update() override;
    void lateUpdate() override;
    void onDestroy() override;

    // Bound to the scene's buttons.
    void PauseFtn();
    void Retry();
    void mainMenu();
    void NextBtn();
    void DoubleReward();
    void ShowDoubleReward();
    void ShotsReward();
    void ShootGameAd();
    void shotTest();
    /// The start panel's button: the match begins.
    void StartMatch();

    /// The time-attack clock's text: whole seconds, at least four digits, a colon after the
    /// first two (60 -> "00:60", 5.4 -> "00:05").
    static std::string clockText(float seconds);

    static void describe(Fields& f);

private:
    void startByMode(const GameMode& mode);
    void connectionGate();
    void showFigures();
    void applyKeeperDifficulty(const GameMode& mode);
    void careerRule();
    void shotsOutRule(const GameMode& mode);
    void clockRule(const GameMode& mode);
    void pay();
    void bestScore(const GameMode& mode);
    Routine wonCheck();
    Routine lostDisplay();
    void askForReward();
    void setLabel(const Ref<TextLabel>& label, const std::string& text, bool pop);

    int shownGoals_ = INT_MIN, shownShots_ = INT_MIN, shownScore_ = INT_MIN, shownTarget_ = INT_MIN;
    bool frozeForConnection_ = false;
    bool cashAdded_ = false;
    bool rewardWasShowing_ = false;
    float rewardShownAt_ = 0;
    int escShortcut_ = -1;
    int appliedKeeperLevel_ = -1;
};

} // namespace topbin
