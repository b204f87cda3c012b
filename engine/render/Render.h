#pragma once
// The render module's registration with the engine.

namespace topbin {

/// Registers Camera, MeshRenderer, TrailRenderer and Light, and installs the material library
/// as the scene loader's definer of "materials".
void registerRenderComponents();

} // namespace topbin
