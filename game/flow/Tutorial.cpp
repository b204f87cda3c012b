/*
 * Drives the pointing hands from a fixed table: each moment of the menu names the pointers to
 * switch, and at applies them in order. The "gameplay" preference gates it all, read afresh on
 * each call, so the guide stops as soon as that value is no longer 0.
 */
#include "game/flow/Tutorial.h"

#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "game/common/PrefKeys.h"

namespace topbin {

void Tutorial::awake() { instance = std::static_pointer_cast<Tutorial>(shared()); }

bool Tutorial::running() const { return prefs().getInt(keys::kGameplay) == 0; }

void Tutorial::start() {
    if (!running()) return;
    for (auto& b : buttonsMainPanel)
        if (b)
            if (Button* button = b->getComponent<Button>()) button->interactable = true;
    if (point) point->setActive(true);
}

std::vector<Tutorial::PointerChange> Tutorial::changesFor(Moment m) {
    switch (m) {
    case Moment::LetsGo:
        return {{1, true}};
    case Moment::ShopOpened:
        return {{2, true}, {3, false}};
    case Moment::KickerSelected:
        return {{2, false}, {3, true}, {4, true}};
    case Moment::ModesOpened:
        return {{3, false}, {4, true}};
    }
    // A value outside the enum changes no pointer.
    return {};
}

void Tutorial::at(Moment m) {
    if (!running()) return;
    for (const PointerChange& c : changesFor(m))
        setPointer(c.index, c.shown);
}

void Tutorial::LetsGo() { at(Moment::LetsGo); }

void Tutorial::setPointer(int index, bool shown) {
    // The sign is tested before the cast, as a negative index would turn into a huge size_t.
    // Pointers missing from the list are skipped.
    if (index >= 0 && size_t(index) < pointers.size() && pointers[size_t(index)])
        pointers[size_t(index)]->setActive(shown);
}

void Tutorial::describe(Fields& f) {
    f.field("buttonsMainPanel", &Tutorial::buttonsMainPanel);
    f.field("pointers", &Tutorial::pointers);
    f.field("point", &Tutorial::point);
    f.method("LetsGo", &Tutorial::LetsGo);
}

} // namespace topbin
