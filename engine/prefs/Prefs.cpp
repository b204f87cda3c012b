#include "engine/prefs/Prefs.h"

namespace topbin {

Prefs::Prefs() : fallback_(PrefsStore::inMemory()) {}

Prefs::~Prefs() = default;

void Prefs::install(PrefsStore* store) {
    installed_ = store;
    if (!store) fallback_ = PrefsStore::inMemory();
}

} // namespace topbin
