#pragma once
// Watches the ball at every physics step from the kick to the next prepared turn: where it
// crossed the goal line (or where it was heading when a body stopped it), how long it flew, what
// it touched, and whether it ever went through a body it did not touch or into the goal by
// another way than the goal mouth. The balance lab and the soak read it after each shot.

#include "engine/core/Collision.h"
#include "engine/core/Component.h"
#include "game/common/Area.h"

#include <string>
#include <vector>

namespace topbin {

class Collider;
class RigidBody;

class ShotWatch : public Component {
public:
    /// What the ball ran into without a contact (its centre went through the body).
    struct Fault {
        std::string what; ///< the body's object path, or "goal box"
        Vec3 where{0};    ///< the ball's centre, world metres
    };

    // ---- the shot in progress (from the kick) ----
    bool kicked = false;        ///< EventShoot was raised for this turn
    bool finished = false;      ///< the goal judge has given its result
    bool isGoal = false;        ///< the result
    Area area = Area::None;     ///< the result's area
    bool touchedKeeper = false; ///< before the result
    bool touchedPost = false;   ///< a post or the crossbar, before the result
    bool touchedWall = false;   ///< before the result
    bool crossed = false;       ///< `crossing` is where the centre crossed the goal line
    bool headed = false;        ///< `crossing` is where it was heading when a body stopped it
    Vec2 crossing{0};           ///< x, y on the goal-line plane, metres
    float flightTime = -1; ///< seconds from leaving the spot to the line or the first body; -1 if neither
    float sinceKick = 0;   ///< seconds of physics steps since the kick
    float sinceResult = 0; ///< seconds of physics steps since the result
    /// The bodies the ball's centre went through in this shot without any contact with them from
    /// the kick until now (a contact reported a step late still counts), and a goal-box entry by
    /// the side or the top; at most one per body.
    std::vector<Fault> faults() const;

    /// Forgets the last shot (done by itself at each kick).
    void clear();

    void start() override;
    void onDestroy() override;
    void fixedUpdate() override;

    static void describe(Fields&) {}

private:
    struct Solid {
        Collider* collider;
        RigidBody* body; ///< the body it belongs to, or nullptr when static
        std::string path;
        Mat4 before;          ///< world to the collider's object, at the last step
        Vec3 centre{0};       ///< the collider's centre in the world, at the last step
        bool through = false; ///< the ball's centre went through it
        Vec3 where{0};
    };
    void onShoot();
    void onResult(bool goal, Area area);
    void onNewTurn();
    void onBallCollision(const Collision& c);
    void gatherSolids();
    bool touched(const Solid& s) const;
    void checkSolids(const Vec3& from, const Vec3& to);
    void checkGoalBox(const Vec3& from, const Vec3& to);
    /// The goal mouth's limits from the goal judge's points; false when the scene has no judge.
    bool goalFrame();
    void stopFlight(float seconds);
    /// One step of the ball: from the last position seen to where it is now.
    void observe();

    std::vector<Solid> solids_;
    std::vector<const Component*> touchedColliders_;
    std::vector<const Component*> touchedBodies_;
    bool watching_ = false; ///< from the kick to the next prepared turn
    bool moving_ = false;   ///< the ball has left its spot
    bool flying_ = false;   ///< towards the goal, nothing touched yet
    bool stepDone_ = false; ///< the last position is from a step of this shot
    bool throughMouth_ = false;
    bool boxFaulted_ = false;
    Vec3 boxWhere_{0};
    bool caughtUp_ = false; ///< observed at the result; the next step has nothing new
    Vec3 last_{0}, lastVelocity_{0};
    float flight_ = 0;
    float left_ = 0, right_ = 0, top_ = 0, line_ = 0, back_ = 0;
};

/// The path of an object from its root ("GoalKeeper/Body/Hips").
std::string objectPath(const SceneObject& obj);

} // namespace topbin
