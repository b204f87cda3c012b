#pragma once
// Keeps a marker where the flying ball would cross the goal's plane if it went on straight;
// the keeper reads it to choose its dive.

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/RigidBody.h"
#include "game/common/Area.h"

#include <memory>

namespace topbin {

class BallTarget : public Component {
public:
    static inline std::shared_ptr<BallTarget> share;

    Ref<Transform> _ball;
    Ref<Transform> _ballTarget;         ///< moved to the predicted crossing point
    Ref<Transform> _ballTargetPrevious; ///< follows the ball during the flight
    Ref<Transform> _endPoint;           ///< the goal's plane: its position, its up axis as normal

private:
    Ref<RigidBody> _ballRigidBody;

public:
    bool _isShoot = false;

    void awake() override;
    void start() override;
    void onDestroy() override;
    void fixedUpdate() override;

    void event_shoot();
    void shootFinish(bool isGoal, Area area);

    static void describe(Fields& f);
};

} // namespace topbin
