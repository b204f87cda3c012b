#pragma once
// The animation module's components.

namespace topbin {

/// Registers Animator with the scene loader (idempotent).
void registerAnimationComponents();

} // namespace topbin
