#include "engine/prefs/Prefs.h"

#include <memory>

namespace topbin {
namespace {

std::unique_ptr<PrefsStore>& fallbackSlot() {
    static std::unique_ptr<PrefsStore> store = PrefsStore::inMemory();
    return store;
}

} // namespace

PrefsStore& Prefs::fallback() { return *fallbackSlot(); }

void Prefs::install(PrefsStore* store) {
    installed_ = store;
    if (!store) fallbackSlot() = PrefsStore::inMemory();
}

} // namespace topbin
