/*
 * Keeps an enabled renderer registered with the render world and turns its shape fields into a
 * shared mesh and a world box.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/RenderWorld.h"

namespace topbin {

void MeshRenderer::onEnable() { engine().render().meshRenderers.add(*this); }
void MeshRenderer::onDisable() { engine().render().meshRenderers.remove(*this); }

void MeshRenderer::describe(Fields& f) {
    describeRenderer(f);
    f.field("mesh", &MeshRenderer::mesh);
    f.field("size", &MeshRenderer::size);
    f.field("radius", &MeshRenderer::radius);
    f.field("height", &MeshRenderer::height);
    f.field("taper", &MeshRenderer::taper);
}

Bounds MeshRenderer::localBounds() const {
    // Relies on enum order: Limb and later kinds need their built mesh.
    return mesh >= MeshKind::Limb ? sharedMesh().bounds : Mesh::localBounds(shape());
}

const Mesh& MeshRenderer::sharedMesh() const {
    MeshShape s = shape();
    // Compared on every call, as the fields are public; a change releases the old mesh, so don't
    // keep the reference.
    if (!built_ || !(s == builtShape_)) {
        built_ = Mesh::get(engine().assets(), s);
        builtShape_ = s;
    }
    return *built_;
}

Bounds MeshRenderer::bounds() const {
    Bounds local = localBounds();
    const Mat4& m = transform().localToWorldMatrix();
    // The box of the transformed box: each world axis gathers |m| times the local extents.
    Vec3 center = Vec3(m * Vec4(local.center, 1));
    // A 45 degree turn about y takes extents (1, 1, 1) to about (1.41, 1, 1.41).
    Vec3 extents(0);
    for (int axis = 0; axis < 3; ++axis)
        for (int k = 0; k < 3; ++k)
            extents[axis] += std::abs(m[k][axis]) * local.extents[k];
    return {center, extents};
}

} // namespace topbin
