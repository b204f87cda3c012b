#pragma once
// Holds the markers of the automatic shot's path. They show only while someone is tuning the
// shooter; the rest of the time they are there but hidden.

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

#include <vector>

namespace topbin {

class MyMultiSelection : public Component {
public:
    std::vector<Ref<SceneObject>> _gos;
    int count = 0;

    /// Shows or hides the held markers, and those made later.
    void setVisible(bool visible);
    bool visible() const { return visible_; }

    static void describe(Fields& f);

private:
    bool visible_ = false;
};

} // namespace topbin
