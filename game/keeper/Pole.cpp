/*
 * Reacts to the ball alone: passes this post's area and the first contact point to GoalDetermine,
 * plays the bar sound and zeroes the keeper's _isTouchedTheBall.
 */
#include "game/keeper/Pole.h"

#include "engine/core/SceneObject.h"
#include "game/keeper/GoalDetermine.h"
#include "game/keeper/GoalKeeper.h"
#include "game/sound/SoundManager.h"

namespace topbin {

void Pole::onCollisionEnter(const Collision& collision) {
    if (!collision.gameObject || !collision.gameObject->compareTag("Ball")) return;
    // contact(0) needs at least one contact; without one, the sound and the reset below still
    // happen.
    if (alive(GoalDetermine::share) && collision.contactCount > 0)
        GoalDetermine::share->hitPole(_myPole, collision.contact(0).point);
    if (alive(SoundManager::share)) SoundManager::share->playSoundSFX(SOUND_NAME::Ball_Hit_Bar);
    if (alive(GoalKeeper::share)) GoalKeeper::share->_isTouchedTheBall = 0;
}

void Pole::describe(Fields& f) { f.field("_myPole", &Pole::_myPole); }

} // namespace topbin
