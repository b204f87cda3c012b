#pragma once
// The goal judge: watches the ball from the kick until it decides goal (and in which area) or
// miss, raises the shot result once, and shows the goal marker and the high-score flash.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "game/common/Area.h"

#include <memory>

namespace topbin {

class GoalDetermine : public Component {
public:
    static inline std::shared_ptr<GoalDetermine> share;
    /// The shot result (isGoal, area); starts with no handler and is raised only when listened to.
    static inline Event<bool, Area> EventFinishShoot{"GoalDetermine.EventFinishShoot", false};

    bool goalScored = false;
    Ref<SceneObject> _goalSuccessMarker;
    bool _goalCheck = false; ///< a shot is being judged
    Ref<Transform> _ball;
    Ref<Transform> _pointLeft, _pointRight; ///< x: the inner sides of the goal mouth
    Ref<Transform> _pointUp;                ///< y: the crossbar
    Ref<Transform> _pointDown;              ///< z: the goal line
    Ref<Transform> _pointBack;              ///< z: the back of the net
    Ref<MeshRenderer> _areaTop, _areaLeft, _areaRight, _areaCornerLeft, _areaCornerRight;
    Ref<MeshRenderer> _effectTop, _effectLeft, _effectRight, _effectCornerLeft, _effectCornerRight;
    Ref<Transform> _poleLeft, _poleRight;
    std::shared_ptr<Material> _matCenter;
    TextureRef _centerNormal, _centerCritical;
    Area _poleArea = Area::None;
    Vec3 _contactPointWithPole{0};
    Vec3 _posPrev{0}, _posCur{0};
    float _count1 = 0, _count2 = 0, _count3 = 0; ///< seconds of the three miss rules
    float _distance = 0;                         ///< metres of sideways tolerance
    float _judged = 0;                           ///< seconds since the kick

    void awake() override;
    void start() override;
    void onDestroy() override;
    void update() override;

    void eventShoot();
    /// Stops judging.
    void reset();
    void hitPole(Area poleArea, Vec3 contactPoint);

    void setGoalSuccesIcon(Area area, Vec3 position);
    void flashingHighScoreAreas();
    void onUpdateColor(float val);
    void complete1();
    void animationFinished();
    void onUpdateFlashing(float val);
    void completeFlashing();

    static void describe(Fields& f);

private:
    void goal();
    void missWithPenalty();
    Area areaOf(const Vec3& p) const;
    Material* markerMaterial() const;
};

} // namespace topbin
