#pragma once
// Draws a procedural mesh with the object's transform. Its bounds exist without a GPU: the
// goal judge tests the ball against them.

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace topbin {

class MeshRenderer : public Renderer {
public:
    static void describe(Fields& f);

    MeshKind mesh = MeshKind::Box;
    Vec3 size{1};        ///< box: edge lengths; plane: x and z; quad: x and y; metres
    float radius = 0.5f; ///< sphere, cylinder, capsule; metres
    float height = 2;    ///< cylinder, capsule, limb; metres
    float taper = 1;     ///< limb: bottom radius over top radius

    MeshShape shape() const { return {mesh, size, radius, height, taper}; }
    /// The mesh, built on first use and again after the shape fields change.
    const Mesh& sharedMesh() const;
    /// The character kinds' bounds come from their built (shared) mesh.
    Bounds localBounds() const;
    /// The axis-aligned world box around the local bounds under the object's transform.
    Bounds bounds() const override;
    void onEnable() override;
    void onDisable() override;

private:
    mutable std::shared_ptr<const Mesh> built_;
    mutable MeshShape builtShape_;
};

} // namespace topbin
