#pragma once
// Puts the player's accessibility settings on what a scene shows: the UI's sides and text size,
// and the colour-safe palette on the high-score areas' highlights. One sits in every scene; the
// settings page calls apply() again when the player changes something.

#include "engine/core/Component.h"

namespace topbin {

class AccessibilityLook : public Component {
public:
    void awake() override;
    /// Reads the store and puts it on the UI and the scene's materials, from any component of
    /// the scene.
    static void apply(const Component& from);
    /// Goes up with every apply(): what follows a setting while it shows (the menu's backdrop)
    /// reads the store again when it changes.
    static unsigned generation();
    static void describe(Fields& f);
};

} // namespace topbin
