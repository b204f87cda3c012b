#include "game/flow/menumanager.h"

namespace topbin {

void menumanager::awake() { instance = std::static_pointer_cast<menumanager>(shared()); }

void menumanager::describe(Fields& f) { f.field("playerSelectOnce", &menumanager::playerSelectOnce); }

} // namespace topbin
