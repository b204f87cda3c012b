#pragma once
// A plain holder of objects that the automatic shooter fills.

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

#include <vector>

namespace topbin {

class MyMultiSelection : public Component {
public:
    std::vector<Ref<SceneObject>> _gos;
    int count = 0;

    static void describe(Fields& f) {
        f.field("_gos", &MyMultiSelection::_gos);
        f.field("count", &MyMultiSelection::count);
    }
};

} // namespace topbin
