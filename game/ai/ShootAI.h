#pragma once
// The automatic shooter: the shot controller that can also kick by itself. It bends the ball
// along a curve from its spot to a point on the goal line, chosen within limits set by distance,
// difficulty, curve level and side, and steers the ball onto that curve every frame. While the
// keeper is automatic and the player is to shoot, it is the player's shot controller unchanged.
// It also carries the kicker models and stand points that every turn preparation reads.

#include "engine/core/Curve.h"
#include "engine/core/Event.h"
#include "engine/core/Reflection.h"
#include "engine/tween/Ease.h"
#include "game/ai/MyMultiSelection.h"
#include "game/common/Direction.h"
#include "game/shot/Shoot.h"

#include <array>
#include <memory>
#include <vector>

namespace topbin {

/// One row of the distance table: the middle point's height range and, at its two ends, the
/// end point's height range. Heights in metres above the pitch.
struct DataShootAI {
    float _distance = 0;
    float _yMid_Min = 0;
    float _yEnd_Min_When_Mid_Min = 0, _yEnd_Max_When_Mid_Min = 0;
    float _yMid_Max = 0;
    float _yEnd_Min_When_Mid_Max = 0, _yEnd_Max_When_Mid_Max = 0;

    DataShootAI() = default;
    DataShootAI(float distance, float yMidMin, float yEndMinWhenMidMin, float yEndMaxWhenMidMin,
                float yMidMax, float yEndMinWhenMidMax, float yEndMaxWhenMidMax)
        : _distance(distance), _yMid_Min(yMidMin), _yEnd_Min_When_Mid_Min(yEndMinWhenMidMin),
          _yEnd_Max_When_Mid_Min(yEndMaxWhenMidMin), _yMid_Max(yMidMax),
          _yEnd_Min_When_Mid_Max(yEndMinWhenMidMax), _yEnd_Max_When_Mid_Max(yEndMaxWhenMidMax) {}
};

class ShootAI : public Shoot {
public:
    static inline std::shared_ptr<ShootAI> shareAI;
    /// The bend of every path built, in metres (negative: to the left).
    static inline Event<float> EventChangeCurveRange{"ShootAI.EventChangeCurveRange"};

    ShootAI();

private:
    std::vector<Vec3> _ballPath; ///< targets, from the goal (z = -3) towards the ball

public:
    int _index = 0; ///< the target steered at; counts down towards 0

private:
    bool _isShootByAI = false;
    Ref<MyMultiSelection> _multiSelection;

public:
    float _remainTimeToNextPointZ = 0; ///< seconds

private:
    float yVelocityTarget = 0; ///< m/s

public:
    float _maxLeft = 0, _maxRight = 0; ///< the last path's bend range, metres
    float _curveLevel = 0;             ///< 0..1: how strongly shoot() bends
    float _difficulty = 0.5f;          ///< 0..1: how near a post shoot() aims
    bool willBeShootByUser = true;     ///< with an automatic keeper, the player kicks
    bool swipeWithHumanKeeper = false; ///< pass and play: the swipe kicks while a human keeps goal too
    Direction _shootDirection = Direction::Both;

private:
    std::vector<Vec3> _debugPath; ///< every sample of the last curve

public:
    std::vector<PrefabRef> playerToShoot; ///< kicker templates by kicker index
    Ref<Transform> playerPosition1;       ///< stand points of the kicker
    Ref<Transform> playerPosition2;
    float yEnd = 2.36f, yMiddle = 2.8f; ///< shown by the tuning panel only
    Ease easeType = Ease::InOutCubic;
    /// Normalised distance (0 at 16.5 m, 1 at 32 m from the goal line) to the bend allowed
    /// towards the end point's side, as a fraction of 3.5 m.
    Curve _animationCurve;

private:
    std::array<DataShootAI, 6> dataShootAI;

public:
    void awake() override;
    void start() override;
    void goalEvent(bool isGoal, Area area) override;
    void update() override;
    void reset() override;
    void reset(float x, float z) override;

    void shoot();
    void shoot(Direction shootDirection, float curveLevel, float difficulty);
    /// The automatic shot's targets for a ball at `ballPostion`: first the point 3 m before the
    /// goal line, last the sample nearest the ball; samples within the control limit are left out.
    std::vector<Vec3> createPath(Direction direction, float curveLevel, float difficulty, Vec3 ballPostion);

    const std::vector<Vec3>& ballPath() const { return _ballPath; }
    const std::vector<Vec3>& debugPath() const { return _debugPath; }
    bool isShootByAI() const { return _isShootByAI; }
    float yVelocityTargetValue() const { return yVelocityTarget; }
    const std::array<DataShootAI, 6>& table() const { return dataShootAI; }
    MyMultiSelection* multiSelection() const { return _multiSelection.get(); }

    static void describe(Fields& f);

private:
    Vec3 findPointInPathAtZ(Ease ease, const std::vector<Vec3>& points, int slide, float z) const;
    void placeMarkers();
    void steer();
};

} // namespace topbin
