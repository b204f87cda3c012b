/*
 * Switches a list of held scene objects on or off together and remembers the setting for later
 * additions.
 */
#include "game/ai/MyMultiSelection.h"

namespace topbin {

void MyMultiSelection::setVisible(bool visible) {
    visible_ = visible;
    for (const auto& go : _gos)
        if (go) go->setActive(visible);
}

void MyMultiSelection::describe(Fields& f) {
    f.field("_gos", &MyMultiSelection::_gos);
    f.field("count", &MyMultiSelection::count);
}

} // namespace topbin
