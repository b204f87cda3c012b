#pragma once
// Checks on generated meshes shared by the render tests.

#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace topbin::test {

/// Triangles that are degenerate, wound against their vertex normals, or for which
/// `outward(faceNormal, centroid)` is false. An index out of range fails the test.
template <class Outward> int badTriangles(const Mesh& mesh, Outward outward) {
    const auto& v = mesh.vertices;
    int wrong = 0;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        uint32_t ia = mesh.indices[t], ib = mesh.indices[t + 1], ic = mesh.indices[t + 2];
        EXPECT_LT(std::max({ia, ib, ic}), v.size());
        if (std::max({ia, ib, ic}) >= v.size()) return wrong + 1;
        Vec3 n = glm::cross(v[ib] - v[ia], v[ic] - v[ia]);
        Vec3 centroid = (v[ia] + v[ib] + v[ic]) / 3.0f;
        Vec3 vertexNormals = mesh.normals[ia] + mesh.normals[ib] + mesh.normals[ic];
        bool ok = glm::length(n) > 1e-7f && glm::dot(n, vertexNormals) > 0 && outward(n, centroid);
        wrong += !ok;
    }
    return wrong;
}

} // namespace topbin::test
