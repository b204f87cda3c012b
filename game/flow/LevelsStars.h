#pragma once
// The stars of career levels 0 to 2 in the level selection: each holder shows the child for its
// stored star count (child k + 1 for k stars).

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

#include <vector>

namespace topbin {

class LevelsStars : public Component {
public:
    std::vector<Ref<SceneObject>> levelsNo; ///< star holders of levels 0, 1 and 2
    Ref<SceneObject> levelSelectionParent;  ///< the level grid (not driven from here)

    void start() override;
    static void describe(Fields& f);
};

} // namespace topbin
