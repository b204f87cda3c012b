#pragma once
// The main menu: which panel the player sees on arriving, career progress turned into mode
// unlocks (with a one-time congratulation), modes bought with coins, a mode's best score before
// its match, the start of a match, the settings and the link buttons. Everything it decides is
// read from the saved progress when the menu starts; it keeps nothing across loads but the
// run-wide statics below.

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace topbin {

class menumanager : public Component {
public:
    /// The menu's singleton; it stays readable after the menu scene is gone.
    static inline std::shared_ptr<menumanager> instance;
    /// A match has been started in this run of the application.
    static inline bool GameStarted = false;
    /// A goalkeeper was picked for this run only (an advert reward), overriding the saved "character".
    static inline bool characterSelectedOnceGP = false;
    /// A kicker was picked for this run only (an advert reward), overriding the saved "player".
    static inline bool playerSelectedOnceGP = false;

    int characterSelectOnce = 0; ///< goalkeeper index picked for this run
    int playerSelectOnce = 0;    ///< kicker index picked for this run

    // ---- the menu's panels ----
    Ref<SceneObject> mainPanel, modesPanel, shopPanel, settingPanel, levelSelectionPanel, HighScorePanel,
        LoadingPanel, QuitPanel, TryYourLuckPanel, ConnectionPanel;
    Ref<SceneObject> bottomBar; ///< navigation under the main panel
    Ref<SceneObject> CongratsPanel;
    Ref<TextLabel> CongratsText;
    Ref<SceneObject> NoticePanel; ///< a locked mode the player cannot yet afford
    Ref<TextLabel> NoticeText;
    std::vector<Ref<SceneObject>> modesLock; ///< lock overlays by mode lock index 0..7
    std::vector<int> modesPrice;             ///< coin price by the same index
    int modeIndex = 0;                       ///< lock index of the mode being bought
    /// Child i is level i's button; its child 1 is the button's lock overlay.
    Ref<SceneObject> levelSelectionParent;
    std::vector<Ref<SceneObject>> selectedStadiumImage, selectedStadiumImageLock;
    Ref<TextLabel> HighScoreText;
    std::string selectedModeString; ///< the mode chosen last on this visit
    int level_Selected = 0;
    int targetGoals = 3, totalShots = 6; ///< written by playMode()
    int TotalCash = 0;                   ///< the coin balance, refreshed every frame
    int TotalGold = 0;                   ///< "score" / 20 when the menu starts
    Ref<TextLabel> cashText, goldText;
    int currency = 0; ///< the stored "cash", refreshed every frame
    Ref<Slider> RankSlider;
    bool isMusic = false, isSound = false; ///< the setting buttons' states; false at every load
    Ref<SceneObject> musicON, soundON;     ///< shown while music or sound is on
    Ref<AudioSource> clip;                 ///< the menu music
    Ref<SceneObject> FortuneWheel;
    Ref<Animator> mainANimator; ///< the backdrop, with booleans "mode" and "shop"
    int i = 0;                  ///< the level loop's counter
    /// The graphics selector; it shows the stored quality when the menu starts.
    Ref<Dropdown> qualitySelector;

    // ---- the shop's objects that the panels show and hide ----
    std::vector<Ref<SceneObject>>
        shopSelectionPanel; ///< the shop's sections: kickers, goalkeepers, stadiums, balls
    int currentShopPanel = 0;
    Ref<SceneObject> DressingRoom, PlayerParent, CharacterParent, StadiumParent, ballParent;
    Ref<SceneObject> mainCam;
    std::vector<Ref<SceneObject>> PlayersPos; ///< a camera viewpoint per kicker
    int player_Index = 0;                     ///< the kicker showing in the shop

    /// A career threshold: reaching the level unlocks the mode.
    struct Threshold {
        int level;
        int lockIndex;
        std::string_view congratulation;
    };
    static const std::array<Threshold, 8> kThresholds;
    /// A mode sold for coins.
    struct CoinUnlock {
        std::string_view mode;
        int lockIndex;
        std::string_view notice;  ///< when the balance is short
        std::string_view message; ///< when bought
    };
    static const std::array<CoinUnlock, 8> kCoinUnlocks;

    void start() override;
    void update() override;
    static void describe(Fields& f);

    // ---- the buttons' handlers ----
    void OpenPanel(std::string name);
    void modeSelection(std::string selecetedMode);
    void HighScoreOkay(std::string status);
    void Level_Selection(int level_no);
    void ModesUnlock(std::string modeName);
    void playMode();
    void SettingControl(std::string name);
    void quialitySetting(int value);
    void Btn_ftn(std::string name);
    void PanelCustom(std::string panel_name);
    /// Loads the gameplay scene 7 s after it is started.
    Routine NextScene();

private:
    void levelLoop();
};

} // namespace topbin
