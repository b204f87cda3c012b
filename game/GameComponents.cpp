/*
 * Ties each game component type to the name the scene loader knows it by. One function fills the
 * engine's shared ComponentRegistry, so it has to run before a scene that uses these components is
 * loaded. The types come from all the game's folders, which is why their headers are gathered here
 * and nowhere in the engine, which stays unaware of the game.
 */
#include "game/GameComponents.h"

#include "engine/core/Reflection.h"
#include "game/ads/AdsController.h"
#include "game/ads/ConnectionPanel.h"
#include "game/ads/HouseAdvert.h"
#include "game/ads/VideoAdsController.h"
#include "game/ai/DemoGoalKeeper.h"
#include "game/ai/DemoShoot.h"
#include "game/ai/DemoShootAI.h"
#include "game/ai/DuelPlayers.h"
#include "game/ai/MyMultiSelection.h"
#include "game/ai/ShootAI.h"
#include "game/ai/ShotWatch.h"
#include "game/ai/SimpleMatchLogic.h"
#include "game/flow/AccessibilityLook.h"
#include "game/flow/AccessibilitySettings.h"
#include "game/flow/BackdropMotion.h"
#include "game/flow/CounterPop.h"
#include "game/flow/FortuneWheelManager.h"
#include "game/flow/GamePlay.h"
#include "game/flow/LevelsStars.h"
#include "game/flow/LoadScene.h"
#include "game/flow/LoadingBar.h"
#include "game/flow/OrbitCamera.h"
#include "game/flow/PlayerAtShop.h"
#include "game/flow/RainFall.h"
#include "game/flow/ResultBanner.h"
#include "game/flow/SaveShot.h"
#include "game/flow/StadiumAmbience.h"
#include "game/flow/Tutorial.h"
#include "game/flow/loading.h"
#include "game/flow/menumanager.h"
#include "game/flow/rotation.h"
#include "game/flow/test.h"
#include "game/keeper/GoalDetermine.h"
#include "game/keeper/GoalKeeper.h"
#include "game/keeper/GoalKeeperClone.h"
#include "game/keeper/GoalKeeperHorizontalFly.h"
#include "game/keeper/GoalKeeperLevel.h"
#include "game/keeper/GoalKeeperRootMotion.h"
#include "game/keeper/KeeperControls.h"
#include "game/keeper/KeeperDress.h"
#include "game/keeper/Pole.h"
#include "game/replay/GoalKeeperRecord.h"
#include "game/replay/RecordDebug.h"
#include "game/replay/ShootRecord.h"
#include "game/shot/AutoResetAfterShootFinish.h"
#include "game/shot/BallTarget.h"
#include "game/shot/CameraManager.h"
#include "game/shot/DefenderKit.h"
#include "game/shot/EventTouch.h"
#include "game/shot/RunAfter.h"
#include "game/shot/Shoot.h"
#include "game/shot/SlowMotion.h"
#include "game/shot/SmoothLookAt.h"
#include "game/shot/SwipeReadout.h"
#include "game/shot/SwitchCamera.h"
#include "game/shot/Wall.h"
#include "game/sound/SimpleSoundLogic.h"
#include "game/sound/SoundManager.h"
#include "game/tuning/GKDebug.h"
#include "game/tuning/GKHorizontalFlyDebug.h"
#include "game/tuning/SceneSwitch.h"
#include "game/tuning/ShootAIDebug.h"
#include "game/tuning/ShootDebug.h"
#include "game/tuning/TuningPanels.h"

namespace topbin {

// A new component needs two changes here: its header above and one add line below. The C++ type
// and the string are separate: the compiler checks the type, but nothing checks the string, so a
// misspelt one shows only when a scene asks for the right name.
void registerGameComponents() {
    // Held by reference, because instance() gives the one registry shared with the loader; the
    // types have to be added to that one and not to a copy.
    auto& r = ComponentRegistry::instance();
    // The string is the name under which the type is found. Renaming the class in C++ can leave it
    // as it is, while changing the string also means changing the scenes that use the old name.
    r.add<Shoot>("Shoot");
    r.add<ShootAI>("ShootAI");
    r.add<MyMultiSelection>("MyMultiSelection");
    r.add<CameraManager>("CameraManager");
    r.add<EventTouch>("EventTouch");
    r.add<SmoothLookAt>("SmoothLookAt");
    r.add<SwitchCamera>("SwitchCamera");
    r.add<BallTarget>("BallTarget");
    r.add<SlowMotion>("SlowMotion");
    r.add<RunAfter>("RunAfter");
    r.add<GoalDetermine>("GoalDetermine");
    r.add<Pole>("Pole");
    r.add<GoalKeeper>("GoalKeeper");
    r.add<GoalKeeperHorizontalFly>("GoalKeeperHorizontalFly");
    r.add<GoalKeeperLevel>("GoalKeeperLevel");
    r.add<GoalKeeperRootMotion>("GoalKeeperRootMotion");
    r.add<GoalKeeperClone>("GoalKeeperClone");
    r.add<KeeperDress>("KeeperDress");
    r.add<GamePlay>("GamePlay");
    r.add<CounterPop>("CounterPop");
    r.add<BackdropMotion>("BackdropMotion");
    r.add<ResultBanner>("ResultBanner");
    r.add<SaveShot>("SaveShot");
    r.add<AccessibilityLook>("AccessibilityLook");
    r.add<AccessibilitySettings>("AccessibilitySettings");
    // This name is lower case like its class, as are loading, rotation and test further down. Keep
    // the string as it is even if the class is brought in line with the others.
    r.add<menumanager>("menumanager");
    r.add<FortuneWheelManager>("FortuneWheelManager");
    r.add<SoundManager>("SoundManager");
    r.add<SimpleSoundLogic>("SimpleSoundLogic");
    r.add<DemoShoot>("DemoShoot");
    r.add<ShotWatch>("ShotWatch");
    r.add<AutoResetAfterShootFinish>("AutoResetAfterShootFinish");
    r.add<ShootRecord>("ShootRecord");
    r.add<GoalKeeperRecord>("GoalKeeperRecord");
    r.add<RecordDebug>("RecordDebug");
    r.add<GKDebug>("GKDebug");
    r.add<GKHorizontalFlyDebug>("GKHorizontalFlyDebug");
    r.add<TuningPanels>("TuningPanels");
    // Only the type is named here. The names of its fields and of the methods that can be called
    // on it are given separately, in AdsController::describe.
    r.add<AdsController>("AdsController");
    r.add<VideoAdsController>("VideoAdsController");
    r.add<HouseAdvert>("HouseAdvert");
    r.add<ConnectionPanel>("ConnectionPanel");
    r.add<loading>("loading");
    r.add<LoadingBar>("LoadingBar");
    r.add<LoadScene>("LoadScene");
    r.add<Tutorial>("Tutorial");
    r.add<LevelsStars>("LevelsStars");
    r.add<rotation>("rotation");
    r.add<PlayerAtShop>("PlayerAtShop");
    r.add<OrbitCamera>("OrbitCamera");
    r.add<StadiumAmbience>("StadiumAmbience");
    r.add<RainFall>("RainFall");
    r.add<test>("test");
    r.add<Wall>("Wall");
    r.add<DefenderKit>("DefenderKit");
    r.add<ShootDebug>("ShootDebug");
    r.add<ShootAIDebug>("ShootAIDebug");
    r.add<SimpleMatchLogic>("SimpleMatchLogic");
    r.add<DuelPlayers>("DuelPlayers");
    r.add<DemoGoalKeeper>("DemoGoalKeeper");
    r.add<DemoShootAI>("DemoShootAI");
    r.add<KeeperControls>("KeeperControls");
    r.add<SceneSwitch>("SceneSwitch");
    r.add<SwipeReadout>("SwipeReadout");
}

} // namespace topbin
