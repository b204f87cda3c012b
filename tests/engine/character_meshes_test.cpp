// The characters' mesh kinds: closed, wound outward, bounded by their vertices, and shaped the
// way the rig relies on (the face ahead at +z, the thumb in front, the sole flat underneath).

#include "engine/render/Mesh.h"
#include "engine/resources/Assets.h"

#include "../support/MeshChecks.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace topbin {
namespace {

// Builds each character mesh kind through Mesh::get and checks it as plain geometry, with nothing
// drawn. The Extremes helper reduces a mesh to its lowest and highest coordinate on each axis and
// the vertices found there, and all three tests measure with it. The first test applies the same
// well-formedness rules to a table of shapes. The other two compare extents with limits worked out
// from the radius or box size passed in, so a landmark such as the nose is found by being the
// furthest vertex one way.
struct Extremes {
    Vec3 lo{1e9f}, hi{-1e9f};
    Vec3 loAt[3], hiAt[3]; ///< the vertex at each axis's minimum and maximum
};

Extremes extremes(const Mesh& m) {
    Extremes e;
    for (const Vec3& p : m.vertices)
        for (int k = 0; k < 3; ++k) {
            // Two separate tests rather than an else, because the first vertex has to set both
            // ends. The strict comparison keeps the earliest of several tied vertices.
            if (p[k] < e.lo[k]) e.lo[k] = p[k], e.loAt[k] = p;
            if (p[k] > e.hi[k]) e.hi[k] = p[k], e.hiAt[k] = p;
        }
    return e;
}

TEST(CharacterMeshes, WellFormedAndBoundedByTheirVertices) {
    struct Case {
        const char* name;
        MeshShape shape;
        bool convex; // every face turned away from the origin
    };
    const Case cases[] = {
        {"limb", {MeshKind::Limb, {1, 1, 1}, 0.06f, 0.4f, 0.7f}, true},
        {"limb, squashed torso", {MeshKind::Limb, {1.2f, 1, 0.6f}, 0.16f, 0.3f, 0.85f}, true},
        {"limb, wider at the bottom", {MeshKind::Limb, {1, 1, 1}, 0.05f, 0.3f, 1.6f}, true},
        {"limb as an ellipsoid", {MeshKind::Limb, {1, 1.3f, 0.8f}, 0.1f, 0, 1}, true},
        {"head", {MeshKind::Head, {1, 1, 1}, 0.115f, 2, 1}, false},
        {"hand", {MeshKind::Hand, {0.05f, 0.11f, 0.085f}, 0.5f, 2, 1}, false},
        {"boot", {MeshKind::Boot, {0.1f, 0.07f, 0.25f}, 0.5f, 2, 1}, false},
        {"short hair", {MeshKind::HairShort, {1, 1, 1}, 0.115f, 2, 1}, false},
        {"long hair", {MeshKind::HairLong, {1, 1, 1}, 0.115f, 2, 1}, false},
        {"afro", {MeshKind::HairAfro, {1, 1, 1}, 0.115f, 2, 1}, false},
        {"mohawk", {MeshKind::HairMohawk, {1, 1, 1}, 0.115f, 2, 1}, false},
        {"ponytail", {MeshKind::HairPonytail, {1.05f, 1, 1}, 0.115f, 2, 1}, false},
    };
    Assets assets;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mesh = Mesh::get(assets, c.shape);
        // Asking twice for an equal shape from the same Assets must give the same mesh, not a
        // second copy.
        EXPECT_EQ(mesh, Mesh::get(assets, c.shape)) << "shared";
        ASSERT_FALSE(mesh->indices.empty());
        // The loop below indexes normals and uv by vertex number, so unequal sizes have to end the
        // test here.
        ASSERT_EQ(mesh->vertices.size(), mesh->normals.size());
        ASSERT_EQ(mesh->vertices.size(), mesh->uv.size());
        for (size_t i = 0; i < mesh->vertices.size(); ++i) {
            EXPECT_NEAR(glm::length(mesh->normals[i]), 1, 1e-4f);
            Vec2 t = mesh->uv[i];
            EXPECT_TRUE(t.x >= 0 && t.x <= 1 && t.y >= 0 && t.y <= 1) << t.x << ", " << t.y;
        }
        Extremes e = extremes(*mesh);
        // The bounds are asked for by shape alone, without the mesh, so they have to agree with
        // the vertices actually built.
        Bounds b = Mesh::localBounds(c.shape);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(b.min()[k], e.lo[k], 1e-6f) << "axis " << k;
            EXPECT_NEAR(b.max()[k], e.hi[k], 1e-6f) << "axis " << k;
        }
        // On a convex shape around the origin, an outward normal and the face's centroid point the
        // same way, so their dot product is positive. Noses, thumbs and hair break that rule, so
        // for those shapes the predicate accepts every face and only the helper's own checks
        // count.
        int wrong = test::badTriangles(
            *mesh, [&](Vec3 n, Vec3 centroid) { return !c.convex || glm::dot(n, centroid) > 0; });
        EXPECT_EQ(wrong, 0) << "degenerate triangles or faces turned against their normals";
    }
}

TEST(CharacterMeshes, LimbsTaperBetweenTheirEnds) {
    Assets assets;
    // Top radius 0.1 over 0.6 m, bottom 0.05; squashed to half its depth.
    auto m = Mesh::get(assets, {MeshKind::Limb, {1, 1, 0.5f}, 0.1f, 0.6f, 0.5f});
    Extremes e = extremes(*m);
    // The 0.6 length takes in both ends, so the limb reaches 0.3 either side of the origin.
    EXPECT_NEAR(e.hi.y, 0.3f, 1e-4f);
    EXPECT_NEAR(e.lo.y, -0.3f, 1e-4f);
    EXPECT_NEAR(e.hi.x, 0.1f, 2e-3f);
    // The radius of 0.1 times the z scale of 0.5.
    EXPECT_NEAR(e.hi.z, 0.05f, 2e-3f);
    // Only vertices in the lowest 0.06 count, which keeps the wider upper part out. Measured along
    // x, which isn't squashed, the result should be 0.1 * 0.5 = 0.05.
    float widthLow = 0;
    for (const Vec3& p : m->vertices)
        if (p.y < -0.24f) widthLow = std::max(widthLow, p.x);
    EXPECT_NEAR(widthLow, 0.05f, 3e-3f) << "the bottom end's radius";
}

TEST(CharacterMeshes, PartsFaceTheWayTheRigStands) {
    Assets assets;
    const float r = 0.115f;
    {
        SCOPED_TRACE("head");
        auto m = Mesh::get(assets, {MeshKind::Head, {1, 1, 1}, r, 2, 1});
        Extremes e = extremes(*m);
        Vec3 nose = e.hiAt[2];
        EXPECT_NEAR(nose.x, 0, 1e-3f) << "the nose on the middle line";
        EXPECT_GT(nose.z, r * 1.05f) << "the nose stands out of the face";
        EXPECT_LT(nose.y, 0) << "below the eyes";
        EXPECT_GT(e.hi.x, r) << "ears stand out at the sides";
        EXPECT_NEAR(e.lo.x, -e.hi.x, 1e-4f);
        // The face's middle straight ahead is the texture's middle column.
        size_t front = 0;
        // Looks for a vertex on the face's surface at mid-height: z > 0 rules out the back of the
        // head, and z below r * 1.02, about 0.117, rules out the protruding nose.
        for (size_t i = 0; i < m->vertices.size(); ++i)
            if (std::abs(m->vertices[i].x) < 1e-5f && std::abs(m->vertices[i].y) < 0.01f &&
                m->vertices[i].z > 0 && m->vertices[i].z < r * 1.02f)
                front = i;
        EXPECT_NEAR(m->uv[front].x, 0.5f, 0.02f);
        // Looser than the column check, since the chosen vertex may lie up to 0.01 above or below
        // the middle.
        EXPECT_NEAR(m->uv[front].y, 0.5f, 0.05f);
    }
    {
        SCOPED_TRACE("hand");
        const Vec3 size(0.05f, 0.11f, 0.085f);
        Extremes e = extremes(*Mesh::get(assets, {MeshKind::Hand, size, 0.5f, 2, 1}));
        // Half the box's depth is 0.0425, so the thumb has to pass 0.0475.
        EXPECT_GT(e.hi.z, size.z * 0.5f + 0.005f) << "the thumb stands out in front";
        EXPECT_NEAR(e.lo.z, -size.z * 0.5f, 1e-3f) << "the back of the hand is the box's";
        EXPECT_NEAR(e.lo.y, -size.y * 0.5f, 1e-3f);
    }
    {
        SCOPED_TRACE("boot");
        const Vec3 size(0.1f, 0.07f, 0.25f);
        auto m = Mesh::get(assets, {MeshKind::Boot, size, 0.5f, 2, 1});
        Extremes e = extremes(*m);
        EXPECT_NEAR(e.lo.y, -size.y * 0.5f, 1e-4f);
        EXPECT_NEAR(e.hi.z, size.z * 0.5f, 1e-3f) << "the toe ends at the box";
        int onSole = 0, under = 0;
        for (size_t i = 0; i < m->vertices.size(); ++i)
            if (m->normals[i].y < -0.9f) {
                ++under;
                // Counts downward-facing vertices within 6 mm of the box's bottom, here those
                // below -0.035 + 0.006 = -0.029.
                onSole += m->vertices[i].y < -size.y * 0.5f + 0.006f;
            }
        // Without enough downward-facing vertices, the equality below could hold trivially as 0 ==
        // 0.
        EXPECT_GT(under, 20);
        EXPECT_EQ(onSole, under) << "a flat sole";
        EXPECT_LT(e.hiAt[2].y, 0) << "the toe is low";
        EXPECT_GT(e.hi.y, size.y * 0.5f) << "the cuff rises round the ankle";
    }
    {
        SCOPED_TRACE("hair");
        // Every style gets the same scale and radius, so their extents can be compared directly
        // with each other and with r.
        auto reach = [&](MeshKind k) { return extremes(*Mesh::get(assets, {k, {1, 1, 1}, r, 2, 1})); };
        Extremes shortHair = reach(MeshKind::HairShort), longHair = reach(MeshKind::HairLong),
                 afro = reach(MeshKind::HairAfro), mohawk = reach(MeshKind::HairMohawk),
                 tail = reach(MeshKind::HairPonytail);
        EXPECT_GT(shortHair.hi.y, r * 1.1f) << "over the crown";
        EXPECT_GT(shortHair.lo.y, -r * 0.7f) << "short hair stays above the jaw";
        EXPECT_LT(longHair.lo.y, -r * 1.2f) << "long hair falls below the chin";
        // Measured against short hair rather than the skull, so the styles stay distinct in
        // outline even if short hair changes.
        EXPECT_GT(afro.hi.y, shortHair.hi.y + r * 0.3f);
        EXPECT_GT(afro.hi.x, shortHair.hi.x + r * 0.15f);
        EXPECT_LT(mohawk.hi.x, r * 0.4f) << "a crest, the sides bare";
        EXPECT_GT(mohawk.hi.y, shortHair.hi.y + r * 0.2f);
        EXPECT_LT(tail.lo.z, -r * 1.4f) << "the tail hangs out behind";
        EXPECT_LT(shortHair.hi.z, r * 0.95f) << "no hair over the face";
    }
}

} // namespace
} // namespace topbin
