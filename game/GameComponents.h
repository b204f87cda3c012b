#pragma once

namespace topbin {
/// Registers every game component type with the scene loader (idempotent).
void registerGameComponents();
} // namespace topbin
