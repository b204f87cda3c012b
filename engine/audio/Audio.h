#pragma once
// The audio module's registration with the engine.

namespace topbin {

/// Registers AudioSource with the scene loader (idempotent).
void registerAudioComponents();

} // namespace topbin
