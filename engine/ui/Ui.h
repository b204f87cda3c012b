#pragma once
// The UI module's components.

namespace topbin {

/// Registers Canvas, UiRect, Panel, Image, TextLabel, Button, Toggle, Slider and Dropdown with
/// the scene loader (idempotent).
void registerUiComponents();

} // namespace topbin
