#pragma once
// Records the goalkeeper during a shot and replays it: the animator's own recorder keeps the
// pose, and per-frame samples keep what it does not (the body's position, moved by the lateral
// dive and root motion, and the arm bones after hand IK).

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "game/keeper/GoalKeeper.h"

#include <memory>
#include <vector>

namespace topbin {

/// One bone's local pose.
struct PositionRotationData {
    Vec3 pos{0};
    Quat rot{1, 0, 0, 0};
    PositionRotationData(const Vec3& pos, const Quat& rot) : pos(pos), rot(rot) {}
};

/// One arm's three bones, in ArmSystem order.
struct BoneData {
    PositionRotationData bone1, bone2, bone3;
    BoneData(const Transform& b1, const Transform& b2, const Transform& b3);
};

class GoalKeeperRecord : public Component {
public:
    static inline std::shared_ptr<GoalKeeperRecord> share;

    bool shouldCapture = false;
    bool shouldReplay = false;
    ArmSystem armLeft, armRight;
    std::vector<Vec3> positionGK; ///< world, per sampled frame
    std::vector<BoneData> boneLeftRecord, boneRightRecord;

    void awake() override;
    void start() override;
    void onDestroy() override;
    void lateUpdate() override;

    void OnPreparedNextTurn();
    void OnShoot();
    /// Takes the keeper away from its components and plays the recording back.
    void Replay();
    /// Ends the playback and hands the keeper back to its components.
    void StopReplay();
    /// Sets the arm's local rotations from the sample; the recorded positions are not used.
    void ApplyBoneRecordedData(const ArmSystem& solver, const BoneData& boneData);

    const std::vector<float>& deltaTimeRecord() const { return _deltaTimeRecord; }
    float timer() const { return _timer; } ///< seconds of playback

    static void describe(Fields& f);

private:
    void playbackStep();
    Routine restartAnimator();

    Ref<Animator> _animatorGK;
    Ref<Transform> _transGK;
    std::vector<float> _deltaTimeRecord; ///< seconds, the frame step of each sample
    float _timer = 0;
    int _index = 0;
};

} // namespace topbin
