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

    /// The goalkeeper and kicker picked for this run. A menu started after such a pick takes them
    /// over from the menu before it, so the match keeps what the player took.
    int characterSelectOnce = 0;
    int playerSelectOnce = 0;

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

    // ---- the shop: kickers, goalkeepers, stadiums and balls on a stand ----
    std::vector<Ref<SceneObject>>
        shopSelectionPanel; ///< the shop's sections: kickers, goalkeepers, stadiums, balls
    int currentShopPanel = 0;
    Ref<SceneObject> ShopMainImage; ///< the title picture, shown until a section opens
    Ref<SceneObject> DressingRoom, PlayerParent, CharacterParent, StadiumParent, ballParent;
    Ref<SceneObject> mainCam;                 ///< carries the OrbitCamera
    Ref<SceneObject> pos2, pos3;              ///< viewpoints of the stadium stand and the dressing room
    std::vector<Ref<SceneObject>> PlayersPos; ///< a camera viewpoint per kicker
    std::vector<Ref<SceneObject>> Players, PlayersStats;      ///< kicker models and statistics cards
    std::vector<Ref<SceneObject>> Characters, characterNames; ///< goalkeeper models and name plates
    std::vector<Ref<SceneObject>> Stadiums, StadiumsNames;    ///< stadium models and name plates
    std::vector<Ref<SceneObject>> Balls;
    std::vector<int> player_Prices, character_Prices, stadiums_Prices, ball_Prices; ///< coins by item
    int player_Index = 0, character_Index = 0, stadium_Index = 0, ball_Index = 0;   ///< the item showing
    /// The item the buy and select buttons act on.
    int player_IndexSeleceted = 0, character_IndexSeleceted = 0, stadium_IndexSeleceted = 0,
        ball_IndexSeleceted = 0;
    Ref<SceneObject> PlayerBuy_Btn, PlayerSelect_Btn, PlayerReward_Btn;
    Ref<TextLabel> PlayerPrice_Text;
    Ref<SceneObject> CharacterBuy_Btn, CharacterSelect_Btn, CharacterReward_Btn;
    Ref<TextLabel> CharacterPrice_Text;
    Ref<SceneObject> StadiumBuy_Btn, StadiumSelect_Btn;
    Ref<TextLabel> StadiumPrice_Text;
    Ref<SceneObject> BallBuy_Btn, BallSelect_Btn;
    Ref<TextLabel> BallPrice_Text;
    Ref<SceneObject> notEngouhCashPanel;
    bool isMainReward = false;                                  ///< 500 coins were asked for by advert
    bool characterUnlockOnce = false, playerUnlockOnce = false; ///< an item was asked for by advert
    /// An advert was completed on this visit: selections go to the run-only slot.
    bool characterSelectedOnce = false, playerSelectedOnce = false;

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

    // ---- the shop's buttons ----
    void shopPanelOpen();
    void ShopControls(int shopPanelIndex);
    void shopNext();
    void PlayerSelection(std::string side);
    void CharaterSelection(std::string side);
    void StadiumSelection(std::string side);
    void BallSelectino(std::string side);
    void PlayerPurchase();
    void CharacterPurchase();
    void StadiumPurchase();
    void BallPurchase();
    void SelectPlayer();
    void SelectCharacter();
    void SelectStadium();
    void SelectBall();
    void PlayerPurchaseRewarded();
    void CharacterPurchaseRewarded();
    void ReqestRewardedAd();
    void notEngouhCashPanelOkay();
    /// What a completed rewarded advert grants in the menu, for the advertising code's reward path:
    /// the 500 coins, or the select button of the goalkeeper or kicker asked for.
    void rewardCompleted();

    /// Loads the gameplay scene 7 s after it is started.
    Routine NextScene();

private:
    void levelLoop();
    /// One shop section as the browse and buy code sees it.
    struct ShopItems;
    ShopItems items(int section);
    void browse(int section, const std::string& side);
    void purchase(int section);
    void cameraTo(const Ref<SceneObject>& viewpoint);
    void orbit(bool on);
    void shopStands(int section);
};

} // namespace topbin
