#include "game/flow/menumanager.h"

namespace topbin {

void menumanager::awake() { instance = std::static_pointer_cast<menumanager>(shared()); }

void menumanager::describe(Fields& f) {
    f.field("playerSelectOnce", &menumanager::playerSelectOnce);
    f.field("characterSelectOnce", &menumanager::characterSelectOnce);
}

} // namespace topbin
