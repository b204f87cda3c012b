#pragma once
// Procedural meshes: box, sphere, plane, cylinder, capsule and quad, built from a few sizes; and
// for the stadium: dome (the sky, seen from inside), stand (a wedge of seats) and net (a box
// whose texture tiles by the metre, so that one material fits every panel); and for the
// characters: limb (a tapered capsule), head (with nose and ears, its texture a face seen from
// the front), hand (a mitten with a thumb), boot, and hair in five styles.
// Triangles wind so that cross(b - a, c - a) points out of the surface (into the dome).

#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace topbin {

struct Assets;

enum class MeshKind {
    Box,
    Sphere,
    Plane,
    Cylinder,
    Capsule,
    Quad,
    Dome,
    Stand,
    Net,
    Limb,
    Head,
    Hand,
    Boot,
    HairShort,
    HairLong,
    HairAfro,
    HairMohawk,
    HairPonytail
};
std::span<const std::string_view> enumNames(MeshKind*);

/// What a procedural mesh is built from; metres, in the object's local space.
struct MeshShape {
    MeshKind kind = MeshKind::Box;
    Vec3 size{1};        ///< box, net: edge lengths; plane: x and z (normal +y); quad: x and y (normal -z);
                         ///< stand: length (x), height (y) and depth (z), seats facing -z;
                         ///< hand: width, length (down -y), depth; boot: width, height, length (+z);
                         ///< limb, head, hair: a scale per axis
    float radius = 0.5f; ///< sphere, cylinder, capsule, dome; limb: at its top end; head and hair: the head's
    float height = 2;    ///< cylinder, capsule, limb: end to end along y
    float taper = 1;     ///< limb: the bottom end's radius over the top end's
    bool operator==(const MeshShape&) const = default;
};

class Mesh {
public:
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;     ///< unit, one per vertex
    std::vector<Vec2> uv;          ///< one per vertex, 0..1; stand and net: metres
    std::vector<uint32_t> indices; ///< triangles
    Bounds bounds;                 ///< local

    /// The mesh for a shape, shared by everything that asks for the same one.
    static std::shared_ptr<const Mesh> get(Assets& assets, const MeshShape& shape);
    /// The local bounds of a shape's mesh, without building it (the character kinds build it).
    static Bounds localBounds(const MeshShape& shape);
};

} // namespace topbin
