/*
 * Subscribes to three static events in start and answers each with cues on the shared
 * SoundManager. It keeps no state of its own: what plays depends only on the event and its
 * arguments.
 */
#include "game/sound/SimpleSoundLogic.h"

#include "game/keeper/GoalDetermine.h"
#include "game/keeper/GoalKeeper.h"
#include "game/shot/Shoot.h"
#include "game/sound/SoundManager.h"

namespace topbin {

void SimpleSoundLogic::start() {
    Shoot::EventShoot.add(this, &SimpleSoundLogic::OnShoot);
    GoalKeeper::EventBallHitGK.add(this, &SimpleSoundLogic::OnBallHitGK);
    GoalDetermine::EventFinishShoot.add(this, &SimpleSoundLogic::OnGoal);
}

// The events are static and outlive this component, so each add in start needs its matching remove
// here.
void SimpleSoundLogic::onDestroy() {
    Shoot::EventShoot.remove(this, &SimpleSoundLogic::OnShoot);
    GoalKeeper::EventBallHitGK.remove(this, &SimpleSoundLogic::OnBallHitGK);
    GoalDetermine::EventFinishShoot.remove(this, &SimpleSoundLogic::OnGoal);
}

// A scene with this component has a sound manager; the checks only keep a broken scene alive.
void SimpleSoundLogic::OnShoot() {
    if (SoundManager::share) SoundManager::share->playSoundSFX(SOUND_NAME::Shoot);
}

void SimpleSoundLogic::OnBallHitGK() {
    if (SoundManager::share) SoundManager::share->playSoundSFX(SOUND_NAME::GoalKeeper_Catch);
}

void SimpleSoundLogic::OnGoal(bool isGoal, Area area) {
    if (!SoundManager::share) return;
    SoundManager& s = *SoundManager::share;
    // A goal plays two cues: a signal, chosen by whether the area is critical, and the crowd. A
    // miss plays the crowd alone and ignores the area.
    if (isGoal) {
        s.playSoundSFX(isCriticalArea(area) ? SOUND_NAME::Ball_Hit_Goal_Extra : SOUND_NAME::Ball_Hit_Goal);
        s.playSoundSFX(SOUND_NAME::Crowd_Goal);
    } else {
        s.playSoundSFX(SOUND_NAME::Crowd_Out);
    }
}

} // namespace topbin
