// The stadium's mesh kinds (the sky dome seen from inside, the wedge of seats, the net whose
// texture tiles by the metre) and the material draw order the markings need.

#include "engine/core/FieldJson.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/Mesh.h"
#include "engine/resources/Assets.h"

#include "../support/MeshChecks.h"
#include "../support/Take.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace topbin {
namespace {

TEST(StadiumMeshes, ClosedFacingTheViewerAndTightlyBounded) {
    Assets assets;
    struct Case {
        const char* name;
        MeshShape shape;
        Vec3 inside;  ///< a point inside the solid (the dome's viewer at its centre)
        float facing; ///< +1: faces point away from `inside`; -1: towards it (the dome)
    };
    const Case cases[] = {
        {"dome", {MeshKind::Dome, {1, 1, 1}, 300, 0}, {0, 10, 0}, -1},
        {"stand", {MeshKind::Stand, {120, 12, 20}, 0, 0}, {0, -2, 3}, 1},
        {"net", {MeshKind::Net, {7.56f, 2.56f, 0.05f}, 0, 0}, {0, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mesh = Mesh::get(assets, c.shape);
        const auto& v = mesh->vertices;
        ASSERT_FALSE(mesh->indices.empty());
        ASSERT_EQ(v.size(), mesh->normals.size());
        ASSERT_EQ(v.size(), mesh->uv.size());
        Vec3 lo(1e9f), hi(-1e9f);
        for (const Vec3& p : v)
            lo = glm::min(lo, p), hi = glm::max(hi, p);
        Bounds b = Mesh::localBounds(c.shape);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(lo[k], b.min()[k], 1e-3f) << "axis " << k;
            EXPECT_NEAR(hi[k], b.max()[k], 1e-3f) << "axis " << k;
        }
        int wrong = test::badTriangles(
            *mesh, [&](Vec3 n, Vec3 centroid) { return c.facing * glm::dot(n, centroid - c.inside) > 0; });
        EXPECT_EQ(wrong, 0) << "degenerate triangles or faces turned the wrong way";
    }
}

TEST(StadiumMeshes, TextureCoordinatesPlaceTheSkyAndTheCrowdUpright) {
    Assets assets;
    // Dome: the zenith reads the top row of the sky picture, the horizon and below its last row.
    auto dome = Mesh::get(assets, {MeshKind::Dome, {1, 1, 1}, 100, 0});
    for (size_t i = 0; i < dome->vertices.size(); ++i) {
        float y = dome->vertices[i].y, v = dome->uv[i].y;
        if (y > 99.9f) {
            EXPECT_NEAR(v, 0, 1e-5f);
        }
        if (y <= 1e-3f) {
            EXPECT_NEAR(v, 1, 1e-5f);
        }
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 1);
    }
    // Stand: on the seats v grows downhill, in metres along the slope, so people stand upright.
    const Vec3 size{40, 12, 16};
    auto stand = Mesh::get(assets, {MeshKind::Stand, size, 0, 0});
    const float slope = std::sqrt(12.0f * 12 + 16.0f * 16);
    int seatVertices = 0;
    for (size_t i = 0; i < stand->vertices.size(); ++i) {
        const Vec3& n = stand->normals[i];
        if (!(n.y > 0.1f && n.z < -0.1f)) continue; // the seats face up and towards the pitch (-z)
        ++seatVertices;
        const Vec3& p = stand->vertices[i];
        float downhill = (size.y / 2 - p.y) / size.y * slope;
        EXPECT_NEAR(stand->uv[i].y, downhill, 1e-3f);
        EXPECT_NEAR(stand->uv[i].x, p.x, 1e-4f);
    }
    EXPECT_EQ(seatVertices, 4);
}

TEST(StadiumMeshes, NetTexturesTileByTheMetreOnEveryPanel) {
    Assets assets;
    // The goal's back, roof and sides differ in size but share one net material: the texture
    // coordinates across each face must span that face's size in metres.
    const Vec3 sizes[] = {{7.56f, 2.56f, 0.05f}, {7.56f, 0.05f, 2.0f}, {0.05f, 2.56f, 2.0f}};
    for (const Vec3& size : sizes) {
        auto mesh = Mesh::get(assets, {MeshKind::Net, size, 0, 0});
        // The largest face: its normal is the thinnest axis.
        int thin = size.x < size.y ? (size.x < size.z ? 0 : 2) : (size.y < size.z ? 1 : 2);
        Vec2 lo(1e9f), hi(-1e9f);
        for (size_t i = 0; i < mesh->vertices.size(); ++i)
            if (mesh->normals[i][thin] > 0.5f) lo = glm::min(lo, mesh->uv[i]), hi = glm::max(hi, mesh->uv[i]);
        Vec2 span = hi - lo;
        float a = std::max(span.x, span.y), b = std::min(span.x, span.y);
        float big = 0, small = 1e9f;
        for (int k = 0; k < 3; ++k)
            if (k != thin) big = std::max(big, size[k]), small = std::min(small, size[k]);
        EXPECT_NEAR(a, big, 1e-4f);
        EXPECT_NEAR(b, small, 1e-4f);
    }
}

TEST(MaterialQueue, ShadersGiveTheQueueAndSceneFilesMayMoveIt) {
    Assets assets;
    std::string error;
    ASSERT_TRUE(
        take(MaterialLibrary::define(assets, "Lines", JsonIn(Json::parse(R"({"shader": "Transparent/Diffuse",
                                                                   "renderQueue": 2900})"))),
             error))
        << error;
    EXPECT_EQ(MaterialLibrary::get(assets, "Lines")->queue(), 2900);
    EXPECT_EQ(Material("a", "Diffuse").queue(), Material::kQueueGeometry);
    EXPECT_EQ(Material("b", "Unlit/Texture").queue(), Material::kQueueGeometry);
    EXPECT_EQ(Material("c", "Transparent/Diffuse").queue(), Material::kQueueTransparent);
    EXPECT_EQ(Material("d", "Unlit/Tint").queue(), Material::kQueueTransparent);
    EXPECT_TRUE(Material("e", "Unlit/Tint").blended());
    EXPECT_FALSE(Material("f", "Unlit/Texture").blended());

    for (const char* bad : {R"({"renderQueue": "late"})", R"({"renderQueue": -1})", R"({"renderQueue": 2.5})",
                            R"({"renderQueue": 9000})"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(take(MaterialLibrary::define(assets, "Lines", JsonIn(Json::parse(bad))), error));
        EXPECT_EQ(error, "\"renderQueue\" must be a whole number from 0 to 5000");
        EXPECT_EQ(MaterialLibrary::get(assets, "Lines")->queue(), 2900)
            << "a refused definition changes nothing";
    }
}

} // namespace
} // namespace topbin
