#pragma once
// The wall of defenders in free kicks: the straighter the ball lies in front of the goal, the
// more defenders stand 11 m ahead of it, from just outside the line to the near post toward the
// goal's centre. See-through from behind the goal; dressed in a national kit.

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Renderer.h"
#include "game/common/Country.h"

#include <memory>
#include <vector>

namespace topbin {

class Wall : public Component {
public:
    static inline std::shared_ptr<Wall> share;

    std::vector<Ref<SceneObject>> _bodiesEditor; ///< the pool: bodies not standing in the wall
    std::vector<Ref<SceneObject>> _bodies;       ///< the current wall, in placement order
    Ref<Transform> _poleLeft, _poleRight;        ///< the posts on the -x and +x side
    std::vector<Ref<Renderer>> _renderers;       ///< materials 0, 1: shirt numbers; 2: the kit

    bool IsWall() const { return _isWall; }
    void IsWall(bool value);

    void SetActiveWall(bool active);
    void OnToggle_Wall(bool val) { SetActiveWall(val); }
    /// Builds the wall for a ball at `ballPosition` (world); hides everything when no wall is wanted.
    void setWall(Vec3 ballPosition);
    void setWallAlpha(bool isFront);
    void setWallUniform(Country country);

    /// Degrees the ball lies off the goal's axis: positive on the -x side.
    static float yawToGoal(Vec3 ballPosition);
    /// Defenders in a wall for a ball that far off the axis.
    static int defendersFor(float yaw);

    void awake() override;
    static void describe(Fields& f);

private:
    bool _isWall = false;
};

} // namespace topbin
