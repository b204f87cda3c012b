#pragma once
// The UI module's components.

namespace topbin {

/// Registers Canvas, UiRect, Panel, Image, TextLabel, Button, Toggle, Slider, Dropdown and ScrollView with
/// the scene loader (idempotent).
void registerUiComponents();

} // namespace topbin
