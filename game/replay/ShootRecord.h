#pragma once
// Records the ball's flight from the kick through the steering stretch, and replays it sample by
// sample before handing the ball back to physics with the recorded velocities.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <memory>
#include <vector>

namespace topbin {

class ShootRecord : public Component {
public:
    /// One sample. In ballRecordPosRot: world position and Euler angles (degrees); in
    /// ballRecordSpeed: linear (m/s) and angular (rad/s) velocity.
    struct BallDataRecord {
        Vec3 speed{0};
        Vec3 angularSpeed{0};
        BallDataRecord(const Vec3& speed, const Vec3& angularSpeed)
            : speed(speed), angularSpeed(angularSpeed) {}
    };

    static inline std::shared_ptr<ShootRecord> share;

    bool shouldCapture = false;
    bool shouldReplay = false;
    /// Keep sampling past ballNearLimit, until the next turn.
    bool fullRecord = false;
    float ballNearLimit = 1; ///< metres (z) at which sampling stops
    std::vector<BallDataRecord> ballRecordPosRot;
    std::vector<BallDataRecord> ballRecordSpeed;
    Vec3 posBallReplay{0}; ///< the kick spot, world

    void awake() override;
    void start() override;
    void onDestroy() override;
    void update() override;
    void lateUpdate() override;

    void OnPreparedNextTurn();
    void OnShoot();

    static void describe(Fields& f);

private:
    int _index = 0; ///< next sample to replay
};

} // namespace topbin
