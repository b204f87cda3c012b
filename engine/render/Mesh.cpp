#include "engine/render/Mesh.h"

#include "engine/render/MeshCharacters.h"
#include "engine/resources/Assets.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <utility>

namespace topbin {

namespace {

constexpr std::array<std::string_view, 18> kKindNames = {
    "box",  "sphere", "plane", "cylinder", "capsule",   "quad",     "dome",     "stand",      "net",
    "limb", "head",   "hand",  "boot",     "hairShort", "hairLong", "hairAfro", "hairMohawk", "hairPonytail"};
// Multiples of four, so that vertices lie on the extremes of each axis and the bounds are tight.
constexpr int kSegments = 16;
constexpr int kRings = 12;
constexpr float kPi = std::numbers::pi_v<float>;

struct Builder {
    Mesh m;
    uint32_t add(const Vec3& p, const Vec3& n, const Vec2& t) {
        m.vertices.push_back(p);
        m.normals.push_back(n);
        m.uv.push_back(t);
        return uint32_t(m.vertices.size() - 1);
    }
    void tri(uint32_t a, uint32_t b, uint32_t c) { m.indices.insert(m.indices.end(), {a, b, c}); }
};

// A box's six faces: the outward normal and the face's u axis (v is cross(n, u)).
constexpr std::array<std::pair<Vec3, Vec3>, 6> kBoxFaces = {{{{1, 0, 0}, {0, 0, -1}},
                                                             {{-1, 0, 0}, {0, 0, 1}},
                                                             {{0, 1, 0}, {1, 0, 0}},
                                                             {{0, -1, 0}, {1, 0, 0}},
                                                             {{0, 0, 1}, {1, 0, 0}},
                                                             {{0, 0, -1}, {-1, 0, 0}}}};

void box(Builder& b, const Vec3& half) {
    for (auto& [n, u] : kBoxFaces) {
        Vec3 v = glm::cross(n, u); // cross(u, v) == n
        uint32_t i = b.add((n - u - v) * half, n, {0, 0});
        b.add((n + u - v) * half, n, {1, 0});
        b.add((n + u + v) * half, n, {1, 1});
        b.add((n - u + v) * half, n, {0, 1});
        b.tri(i, i + 1, i + 2);
        b.tri(i, i + 2, i + 3);
    }
}

/// Rows of rings from the top pole to the bottom one, each ring kSegments + 1 vertices; a row
/// is (polar angle, lift), the lift moving it up or down (the capsule's two halves).
void ringRows(Builder& b, float r, const std::vector<std::pair<float, float>>& rows) {
    const uint32_t first = uint32_t(b.m.vertices.size());
    const int n = int(rows.size());
    for (int i = 0; i < n; ++i) {
        auto [theta, lift] = rows[size_t(i)];
        for (int j = 0; j <= kSegments; ++j) {
            float phi = 2 * kPi * float(j) / kSegments;
            Vec3 normal(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            b.add(normal * r + Vec3(0, lift, 0), normal, {float(j) / kSegments, 1 - float(i) / float(n - 1)});
        }
    }
    const uint32_t stride = kSegments + 1;
    for (int i = 0; i + 1 < n; ++i)
        for (uint32_t j = 0; j < uint32_t(kSegments); ++j) {
            uint32_t a = first + uint32_t(i) * stride + j, c = a + stride;
            if (i > 0) b.tri(a, a + 1, c); // the top row is one point: no triangle with two of it
            if (i + 2 < n) b.tri(a + 1, c + 1, c);
        }
}

void sphere(Builder& b, float r) {
    std::vector<std::pair<float, float>> rows;
    for (int i = 0; i <= kRings; ++i)
        rows.push_back({kPi * float(i) / kRings, 0.0f});
    ringRows(b, r, rows);
}

void capsule(Builder& b, float r, float height) {
    float half = std::max(height * 0.5f - r, 0.0f);
    std::vector<std::pair<float, float>> rows;
    for (int i = 0; i <= kRings / 2; ++i)
        rows.push_back({kPi * float(i) / kRings, half});
    for (int i = kRings / 2; i <= kRings; ++i) {
        if (i == kRings / 2 && half <= 0) continue; // no band between the halves
        rows.push_back({kPi * float(i) / kRings, -half});
    }
    ringRows(b, r, rows);
}

void cylinder(Builder& b, float r, float h) {
    const float y = h * 0.5f;
    const uint32_t side = uint32_t(b.m.vertices.size());
    for (int j = 0; j <= kSegments; ++j) {
        float phi = 2 * kPi * float(j) / kSegments;
        Vec3 n(std::cos(phi), 0, std::sin(phi));
        float u = float(j) / kSegments;
        b.add(n * r + Vec3(0, -y, 0), n, {u, 0});
        b.add(n * r + Vec3(0, y, 0), n, {u, 1});
    }
    for (uint32_t j = 0; j < uint32_t(kSegments); ++j) {
        uint32_t lo = side + 2 * j, hi = lo + 1;
        b.tri(lo, hi, lo + 2);
        b.tri(lo + 2, hi, hi + 2);
    }
    for (float sign : {1.0f, -1.0f}) {
        Vec3 n(0, sign, 0);
        uint32_t c = b.add({0, sign * y, 0}, n, {0.5f, 0.5f});
        for (int j = 0; j <= kSegments; ++j) {
            float phi = 2 * kPi * float(j) / kSegments;
            b.add({r * std::cos(phi), sign * y, r * std::sin(phi)}, n,
                  {0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)});
        }
        for (uint32_t j = 0; j < uint32_t(kSegments); ++j) {
            if (sign > 0)
                b.tri(c, c + 2 + j, c + 1 + j);
            else
                b.tri(c, c + 1 + j, c + 2 + j);
        }
    }
}

void flat(Builder& b, const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, const Vec3& n) {
    uint32_t i = b.add(p0, n, {0, 0});
    b.add(p1, n, {1, 0});
    b.add(p2, n, {1, 1});
    b.add(p3, n, {0, 1});
    b.tri(i, i + 2, i + 1);
    b.tri(i, i + 3, i + 2);
}

/// A box whose texture coordinates are metres along each face, so a texture tiles evenly on
/// panels of any size.
void netBox(Builder& b, const Vec3& half) {
    for (auto& face : kBoxFaces) {
        const Vec3 n = face.first, u = face.second, v = glm::cross(n, u);
        auto corner = [&](float su, float sv) {
            Vec3 p = (n + u * su + v * sv) * half;
            return b.add(p, n, {glm::dot(p, u), glm::dot(p, v)});
        };
        uint32_t i = corner(-1, -1);
        corner(1, -1);
        corner(1, 1);
        corner(-1, 1);
        b.tri(i, i + 1, i + 2);
        b.tri(i, i + 2, i + 3);
    }
}

/// The sky seen from inside: from the zenith down to a little below the horizon, so that no
/// gap shows under distant things. v runs 0 at the zenith to 1 at the horizon (and stays 1 below).
constexpr int kDomeSegments = 24;
constexpr int kDomeRows = 8;       ///< zenith to horizon
constexpr float kDomeSkirt = 0.2f; ///< radians below the horizon

void dome(Builder& b, float r) {
    const uint32_t first = uint32_t(b.m.vertices.size());
    const int rows = kDomeRows + 1;
    for (int i = 0; i <= rows; ++i) {
        float theta = i <= kDomeRows ? kPi * 0.5f * float(i) / kDomeRows : kPi * 0.5f + kDomeSkirt;
        for (int j = 0; j <= kDomeSegments; ++j) {
            float phi = 2 * kPi * float(j) / kDomeSegments;
            Vec3 out(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            b.add(out * r, -out, {float(j) / kDomeSegments, std::min(float(i) / kDomeRows, 1.0f)});
        }
    }
    const uint32_t stride = kDomeSegments + 1;
    for (int i = 0; i < rows; ++i)
        for (uint32_t j = 0; j < uint32_t(kDomeSegments); ++j) {
            uint32_t a = first + uint32_t(i) * stride + j, c = a + stride;
            if (i > 0) b.tri(a, c, a + 1); // the zenith row is one point
            b.tri(a + 1, c, c + 1);
        }
}

/// A wedge of seats: the slope rises from the front bottom edge (-z) to the back top edge (+z).
/// The slope's v runs down from its top edge, so a picture of a crowd stands upright on it.
void stand(Builder& b, const Vec3& e) {
    const float slope = std::sqrt(4 * e.y * e.y + 4 * e.z * e.z);
    const Vec3 up = glm::normalize(Vec3(0, 2 * e.z, -2 * e.y));
    const Vec3 fl(-e.x, -e.y, -e.z), fr(e.x, -e.y, -e.z), bl(-e.x, -e.y, e.z), br(e.x, -e.y, e.z);
    const Vec3 tl(-e.x, e.y, e.z), tr(e.x, e.y, e.z);
    auto quad = [&](Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, Vec3 n, Vec2 t0, Vec2 t1, Vec2 t2, Vec2 t3) {
        uint32_t i = b.add(p0, n, t0);
        b.add(p1, n, t1);
        b.add(p2, n, t2);
        b.add(p3, n, t3);
        b.tri(i, i + 1, i + 2);
        b.tri(i, i + 2, i + 3);
    };
    quad(fl, tl, tr, fr, up, {-e.x, slope}, {-e.x, 0}, {e.x, 0}, {e.x, slope});             // seats
    quad(br, tr, tl, bl, {0, 0, 1}, {e.x, 2 * e.y}, {e.x, 0}, {-e.x, 0}, {-e.x, 2 * e.y});  // back wall
    quad(fl, fr, br, bl, {0, -1, 0}, {-e.x, 0}, {e.x, 0}, {e.x, 2 * e.z}, {-e.x, 2 * e.z}); // floor
    for (float side : {-1.0f, 1.0f}) {
        Vec3 n(side, 0, 0);
        Vec3 f(side * e.x, -e.y, -e.z), bb(side * e.x, -e.y, e.z), t(side * e.x, e.y, e.z);
        uint32_t i = b.add(f, n, {0, 2 * e.y});
        b.add(bb, n, {2 * e.z, 2 * e.y});
        b.add(t, n, {2 * e.z, 0});
        if (side > 0)
            b.tri(i, i + 2, i + 1);
        else
            b.tri(i, i + 1, i + 2);
    }
}

// Exact: two shapes share a mesh only when every number is the same.
std::string shapeKey(const MeshShape& s) {
    char key[224];
    std::snprintf(key, sizeof key, "%d %a %a %a %a %a %a", int(s.kind), double(s.size.x), double(s.size.y),
                  double(s.size.z), double(s.radius), double(s.height), double(s.taper));
    return key;
}

} // namespace

std::span<const std::string_view> enumNames(MeshKind*) { return kKindNames; }

Bounds Mesh::localBounds(const MeshShape& s) {
    Vec3 size = glm::abs(s.size);
    float r = std::abs(s.radius), h = std::abs(s.height);
    switch (s.kind) {
    case MeshKind::Box:
        return {Vec3(0), size * 0.5f};
    case MeshKind::Sphere:
        return {Vec3(0), Vec3(r)};
    case MeshKind::Plane:
        return {Vec3(0), Vec3(size.x * 0.5f, 0, size.z * 0.5f)};
    case MeshKind::Cylinder:
        return {Vec3(0), Vec3(r, h * 0.5f, r)};
    case MeshKind::Capsule:
        return {Vec3(0), Vec3(r, std::max(h * 0.5f, r), r)};
    case MeshKind::Quad:
        return {Vec3(0), Vec3(size.x * 0.5f, size.y * 0.5f, 0)};
    case MeshKind::Dome: {
        float below = r * std::sin(kDomeSkirt);
        return Bounds::fromMinMax(Vec3(-r, -below, -r), Vec3(r, r, r));
    }
    case MeshKind::Stand:
    case MeshKind::Net:
        return {Vec3(0), size * 0.5f};
    default:
        return characters::build(s).bounds;
    }
}

std::shared_ptr<const Mesh> Mesh::get(Assets& assets, const MeshShape& s) {
    const std::string key = shapeKey(s);
    if (auto* cached = assets.meshes.find(key))
        if (auto m = cached->lock()) return m;
    assets.meshes.eraseIf([](const std::weak_ptr<const Mesh>& m) { return m.expired(); });

    if (s.kind >= MeshKind::Limb) {
        auto mesh = std::make_shared<const Mesh>(characters::build(s));
        assets.meshes.put(key, mesh);
        return mesh;
    }
    Builder b;
    Bounds lb = localBounds(s);
    Vec3 e = lb.extents;
    float r = std::abs(s.radius);
    switch (s.kind) {
    case MeshKind::Box:
        box(b, e);
        break;
    case MeshKind::Sphere:
        sphere(b, r);
        break;
    case MeshKind::Plane:
        flat(b, {-e.x, 0, -e.z}, {e.x, 0, -e.z}, {e.x, 0, e.z}, {-e.x, 0, e.z}, {0, 1, 0});
        break;
    case MeshKind::Cylinder:
        cylinder(b, r, e.y * 2);
        break;
    case MeshKind::Capsule:
        capsule(b, r, std::abs(s.height));
        break;
    case MeshKind::Quad:
        flat(b, {-e.x, -e.y, 0}, {e.x, -e.y, 0}, {e.x, e.y, 0}, {-e.x, e.y, 0}, {0, 0, -1});
        break;
    case MeshKind::Dome:
        dome(b, r);
        break;
    case MeshKind::Stand:
        stand(b, e);
        break;
    case MeshKind::Net:
        netBox(b, e);
        break;
    default:
        break;
    }
    b.m.bounds = lb;
    auto mesh = std::make_shared<const Mesh>(std::move(b.m));
    assets.meshes.put(key, mesh);
    return mesh;
}

} // namespace topbin
