/*
 * Flips one object between active and inactive on the frame F1 goes down.
 */
#include "game/tuning/TuningPanels.h"

#include "engine/input/Input.h"

namespace topbin {

void TuningPanels::update() {
    if (input().getKeyDown(Key::F1)) toggle();
}

void TuningPanels::toggle() {
    // Nothing happens while no object is assigned.
    if (_panels) _panels->setActive(!_panels->activeSelf());
}

void TuningPanels::describe(Fields& f) {
    f.field("_panels", &TuningPanels::_panels);
    f.method("toggle", &TuningPanels::toggle);
}

} // namespace topbin
