/*
 * Pays out a watched rewarded advert according to the active scene. Flags standing on the menu,
 * the fortune wheel or the match say what is owed; grant() settles them and returns a record of
 * what it gave. In any other scene, or when the scene's object is gone, nothing is granted.
 */
#include "game/ads/RewardGrant.h"

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "game/ads/AdsController.h"
#include "game/common/PrefKeys.h"
#include "game/flow/FortuneWheelManager.h"
#include "game/flow/GamePlay.h"
#include "game/flow/menumanager.h"

namespace topbin {

namespace {
void hideAt(const std::vector<Ref<SceneObject>>& list, int index) {
    // The callers' index comes from saved preferences, so one that is negative or past the end of
    // the list is ignored, as is an empty slot.
    if (index >= 0 && size_t(index) < list.size() && list[size_t(index)])
        list[size_t(index)]->setActive(false);
}
} // namespace

bool RewardGrant::inMenu(Engine& engine) { return engine.scenes().activeSceneName() == "MainMenu"; }

RewardGrant::Granted RewardGrant::grant(Engine& engine) {
    Granted g;
    Prefs& p = engine.prefs();
    const std::string scene = engine.scenes().activeSceneName();
    if (scene == "MainMenu") {
        if (auto& menu = menumanager::instance; alive(menu)) {
            // The flags are copied before rewardCompleted() runs, so the record shows what was
            // pending whatever that call does to them.
            g.coins = menu->isMainReward;
            g.character = menu->characterUnlockOnce;
            g.player = menu->playerUnlockOnce;
            menu->rewardCompleted();
        }
        if (auto& wheel = FortuneWheelManager::instance; alive(wheel) && wheel->chanceFortune) {
            // Spending the flag here keeps a later advert from paying the same request again.
            wheel->chanceFortune = false;
            p.setInt(keys::kChance, p.getInt(keys::kChance) + 1);
            g.chance = true;
        }
    } else if (scene == "GamePlay") {
        if (auto& match = GamePlay::instance; alive(match)) {
            if (match->isDouble) {
                match->isDouble = false;
                // The match score was paid into the balance when the match ended; the advert pays
                // it once more, so that the balance holds it twice (not three times).
                const int paid = match->score;
                // With a score of 3 and a balance of 10 that already holds it, the score becomes 6
                // and the balance 13; adding the doubled match->score instead of paid would give
                // 16.
                match->score = 2 * paid;
                p.setInt(keys::kCurrentScore, 2 * p.getInt(keys::kCurrentScore));
                p.setInt(keys::kScore, p.getInt(keys::kScore) + paid);
                g.doubled = true;
                // Doubling again would pay the doubled score on top: the offer is spent.
                for (const Ref<SceneObject>& button : match->doubleRewardButtons)
                    if (button) button->setActive(false);
            }
            // Tested independently of the doubling, so if both flags stand, one advert grants
            // both.
            if (match->shots3) {
                match->shots3 = false;
                if (alive(AdsController::_instance)) AdsController::_instance->showAdOnFail = false;
                if (match->failPanel) match->failPanel->setActive(false);
                match->totalShots += 3;
                if (match->RewardPanel) match->RewardPanel->setActive(false);
                match->isFail = true;
                match->isComplete = false;
                const int character = p.getInt(keys::kCharacter), player = p.getInt(keys::kPlayer);
                // Two lists are indexed by the saved character and two by the saved player;
                // swapping the indices would hide the wrong entries.
                hideAt(match->failScenario, character);
                hideAt(match->failScenarioPlayer, player);
                hideAt(match->completeScenarioPlayer, player);
                hideAt(match->completeScrenario, character);
                g.shots = true;
            }
        }
    }
    return g;
}

} // namespace topbin
