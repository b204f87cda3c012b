#pragma once
// The character kinds of the procedural meshes (limb, head, hand, boot, hair); Mesh builds them.

#include "engine/render/Mesh.h"

namespace topbin::characters {

/// The mesh of a character kind (MeshKind::Limb and later), its bounds those of its vertices.
Mesh build(const MeshShape& shape);

} // namespace topbin::characters
