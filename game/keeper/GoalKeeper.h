#pragma once
// The automatic goalkeeper. For now: its singleton, its turn reset and the touch flag the posts
// clear; the stance, the dive and the hands come with the animation system.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/SceneObject.h"

#include <memory>

namespace topbin {

class GoalKeeper : public Component {
public:
    static inline std::shared_ptr<GoalKeeper> share;
    /// The ball first touched the keeper during a shot.
    static inline Event<> EventBallHitGK{"GoalKeeper.EventBallHitGK"};

    /// 1 until the ball touches the keeper or a post in this turn, then 0.
    int _isTouchedTheBall = 1;
    Ref<Transform> _ball; ///< the ball the keeper watches

    void awake() override;
    /// Back to the idle stance for a new turn.
    void reset();

    static void describe(Fields& f);
};

} // namespace topbin
