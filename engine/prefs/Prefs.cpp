/*
 * Switches preference calls between an installed store and a private in-memory one.
 */
#include "engine/prefs/Prefs.h"

namespace topbin {

Prefs::Prefs() : fallback_(PrefsStore::inMemory()) {}

Prefs::~Prefs() = default;

std::optional<std::string> Prefs::takeUnsavedNotice() {
    if (noticeGiven_ || !installed_ || installed_->whyNotSaved().empty()) return std::nullopt;
    noticeGiven_ = true;
    return installed_->whyNotSaved();
}

void Prefs::install(PrefsStore* store) {
    installed_ = store;
    // Lets the new store report its own reason.
    noticeGiven_ = false;
    if (!store) fallback_ = PrefsStore::inMemory();
}

} // namespace topbin
