#pragma once
// A goal post: records the post touch for the judge, sounds it and stops the keeper's reach.

#include "engine/core/Component.h"
#include "game/common/Area.h"

namespace topbin {

class Pole : public Component {
public:
    Area _myPole = Area::None; ///< the area recorded for this post

    void onCollisionEnter(const Collision& collision) override;
    static void describe(Fields& f);
};

} // namespace topbin
