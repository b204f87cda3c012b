#include "engine/render/MeshCharacters.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace topbin::characters {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

float ramp(float a, float b, float x) {
    float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

struct Build {
    Mesh m;
    uint32_t add(const Vec3& p, const Vec3& n, const Vec2& t) {
        m.vertices.push_back(p);
        m.normals.push_back(n);
        m.uv.push_back(t);
        return uint32_t(m.vertices.size() - 1);
    }
    /// Skips slivers: a pole's fan, an end that closes to a point.
    void tri(uint32_t a, uint32_t b, uint32_t c) {
        const auto& v = m.vertices;
        if (glm::length(glm::cross(v[b] - v[a], v[c] - v[a])) < 1e-7f) return;
        m.indices.insert(m.indices.end(), {a, b, c});
    }
    /// Appends another part (a nose, a thumb) moved by `to`.
    void append(const Mesh& part, const Mat4& to = Mat4(1)) {
        const uint32_t base = uint32_t(m.vertices.size());
        const glm::mat3 normalTo = glm::transpose(glm::inverse(glm::mat3(to)));
        for (size_t i = 0; i < part.vertices.size(); ++i)
            add(Vec3(to * Vec4(part.vertices[i], 1)), glm::normalize(normalTo * part.normals[i]), part.uv[i]);
        for (uint32_t i : part.indices)
            m.indices.push_back(base + i);
    }
};

/// A surface over t (0..1, first row to last) and s (0..1 round, the last column meeting the
/// first). Normals come from the surface's slopes; the triangles wind so that the normals face
/// away from the part's middle, whichever way round the parameters run.
template <class Pos, class Uv> Mesh grid(int rows, int cols, Pos pos, Uv uv) {
    Build b;
    const float e = 0.01f;
    for (int i = 0; i <= rows; ++i)
        for (int j = 0; j <= cols; ++j) {
            float t = float(i) / float(rows), s = float(j) / float(cols);
            Vec3 p = pos(t, s);
            float tn = std::clamp(t, 0.02f, 0.98f); // off the poles, where a row is one point
            Vec3 ds = pos(tn, s + e) - pos(tn, s - e);
            Vec3 dt = pos(std::min(t + e, 1.0f), s) - pos(std::max(t - e, 0.0f), s);
            Vec3 n = glm::cross(ds, dt);
            float len = glm::length(n);
            b.add(p, len > 1e-12f ? n / len : Vec3(0, 1, 0), uv(t, s, p));
        }
    Vec3 middle(0);
    for (const Vec3& p : b.m.vertices)
        middle += p;
    middle /= float(b.m.vertices.size());
    float outward = 0;
    for (size_t i = 0; i < b.m.vertices.size(); ++i)
        outward += glm::dot(b.m.normals[i], b.m.vertices[i] - middle);
    const bool flip = outward < 0;
    if (flip)
        for (Vec3& n : b.m.normals)
            n = -n;
    const uint32_t stride = uint32_t(cols + 1);
    for (uint32_t i = 0; i < uint32_t(rows); ++i)
        for (uint32_t j = 0; j < uint32_t(cols); ++j) {
            uint32_t a = i * stride + j, c = a + stride;
            if (flip) {
                b.tri(a, c, a + 1);
                b.tri(a + 1, c, c + 1);
            } else {
                b.tri(a, a + 1, c);
                b.tri(a + 1, c + 1, c);
            }
        }
    return std::move(b.m);
}

Vec2 plainUv(float t, float s, const Vec3&) { return {s, t}; }

/// A tapered capsule along y, from y = +h/2 (radius r1) to -h/2 (radius r2): two spheres and the
/// cone that touches both, so the normals are exact. Then scaled per axis.
Mesh limb(float r1, float r2, float h, const Vec3& scale) {
    r1 = std::max(r1, 1e-4f), r2 = std::max(r2, 1e-4f);
    h = std::max(h, 2 * std::max(r1, r2)); // no shorter than its wider end: then a ball
    const float c1 = h * 0.5f - r1, c2 = -h * 0.5f + r2;
    const float d = c1 - c2; // at least |r1 - r2|: the smaller end never pokes out of the larger
    const float beta = d > 1e-6f ? std::asin(std::clamp((r1 - r2) / d, -1.0f, 1.0f)) : 0.0f;
    const float split = kPi * 0.5f + beta;
    struct Row {
        float theta, centre, r;
    };
    std::vector<Row> rows;
    constexpr int kCap = 3;
    for (int k = 0; k <= kCap; ++k)
        rows.push_back({split * float(k) / kCap, c1, r1});
    for (int k = 0; k <= kCap; ++k)
        rows.push_back({split + (kPi - split) * float(k) / kCap, c2, r2});
    const float widest = std::max(r1, r2) * std::max(scale.x, scale.z);
    const int segments = widest > 0.12f ? 20 : widest > 0.03f ? 12 : 8; // fours: a vertex on each axis
    Build b;
    const int n = int(rows.size());
    for (int i = 0; i < n; ++i) {
        const Row& row = rows[size_t(i)];
        for (int j = 0; j <= segments; ++j) {
            float phi = 2 * kPi * float(j) / float(segments);
            Vec3 dir(std::sin(row.theta) * std::cos(phi), std::cos(row.theta),
                     std::sin(row.theta) * std::sin(phi));
            Vec3 p = (dir * row.r + Vec3(0, row.centre, 0)) * scale;
            b.add(p, glm::normalize(dir / scale), {float(j) / float(segments), 1 - float(i) / float(n - 1)});
        }
    }
    const uint32_t stride = uint32_t(segments + 1);
    for (uint32_t i = 0; i + 1 < uint32_t(n); ++i)
        for (uint32_t j = 0; j < uint32_t(segments); ++j) {
            uint32_t a = i * stride + j, c = a + stride;
            b.tri(a, a + 1, c);
            b.tri(a + 1, c + 1, c);
        }
    return std::move(b.m);
}

/// A tapered capsule from point a (radius ra) to point b (radius rb).
Mesh limbBetween(const Vec3& a, float ra, const Vec3& bEnd, float rb) {
    Vec3 axis = a - bEnd;
    float len = glm::length(axis);
    Mesh m = limb(ra, rb, len + ra + rb, Vec3(1));
    Vec3 up = axis / len;
    Vec3 side = std::abs(up.x) < 0.9f ? glm::normalize(glm::cross(up, Vec3(1, 0, 0)))
                                      : glm::normalize(glm::cross(up, Vec3(0, 0, 1)));
    Vec3 other = glm::cross(up, side); // a right-handed frame: no mirror
    Mat4 to(1);
    to[0] = Vec4(other, 0);
    to[1] = Vec4(up, 0);
    to[2] = Vec4(side, 0);
    // The capsule runs from +half to -half; its ends' centres sit at a and b.
    Vec3 mid = (a + bEnd) * 0.5f - up * ((rb - ra) * 0.5f);
    to[3] = Vec4(mid, 1);
    Build b;
    b.append(m, to);
    return std::move(b.m);
}

Mesh ellipsoid(const Vec3& centre, const Vec3& radii, int rows, int cols) {
    return grid(
        rows, cols,
        [&](float t, float s) {
            float th = kPi * t, ph = 2 * kPi * s;
            return centre +
                   radii * Vec3(std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph));
        },
        plainUv);
}

// ---- the head ----

// The head faces +z; its texture is the face as a viewer in front sees it: u = 0.5 straight ahead,
// growing towards the viewer's right (the head's left, -x), the seam at the back; v = 0 at the crown,
// 1 under the chin.
Vec3 headDir(float t, float s) {
    float th = kPi * t, a = 2 * kPi * (s - 0.5f);
    return {-std::sin(th) * std::sin(a), std::cos(th), std::sin(th) * std::cos(a)};
}

/// The skull, the jaw and the chin round a unit direction, for a head of radius r.
Vec3 skull(const Vec3& n, float r) {
    Vec3 p = n * r;
    p.x *= 0.9f;
    p.y *= 1.1f;
    const float low = ramp(-0.1f, -0.85f, n.y); // 0 above the cheekbones, 1 under the chin
    p.x *= 1 - 0.2f * low;
    if (n.z < 0) p.z *= 1 + 0.07f * ramp(-0.3f, 0.4f, n.y) - 0.25f * low; // fuller crown, slim nape
    if (n.z > 0) p.z += r * 0.07f * low * n.z;                            // the chin
    return p;
}

Vec2 headUv(const Vec3& q, const Vec3& scale) {
    Vec3 n = glm::normalize(q / (scale * Vec3(0.9f, 1.1f, 1)));
    float th = std::acos(std::clamp(n.y, -1.0f, 1.0f));
    float a = std::atan2(-n.x, n.z);
    return {std::clamp(a / (2 * kPi) + 0.5f, 0.0f, 1.0f), std::clamp(th / kPi, 0.0f, 1.0f)};
}

Mesh head(float r, const Vec3& scale) {
    Build b;
    b.append(grid(
        16, 24, [&](float t, float s) { return skull(headDir(t, s), r) * scale; },
        [&](float t, float s, const Vec3&) { return Vec2(s, t); }));
    auto projected = [&](Mesh part) {
        for (size_t i = 0; i < part.vertices.size(); ++i)
            part.uv[i] = headUv(part.vertices[i], scale);
        return part;
    };
    // The nose: a ridge leaning out of the face, widest at its tip.
    Vec3 bridge = skull(glm::normalize(Vec3(0, 0.02f, 1)), r) * scale;
    Vec3 tip = skull(glm::normalize(Vec3(0, -0.24f, 1)), r) * scale + Vec3(0, 0, 0.1f * r * scale.z);
    b.append(projected(limbBetween(bridge - Vec3(0, 0, 0.04f * r), 0.045f * r, tip, 0.085f * r)));
    for (float side : {-1.0f, 1.0f}) {
        Vec3 at = skull(glm::normalize(Vec3(side, -0.08f, -0.1f)), r) * scale;
        Mesh ear = ellipsoid(at + Vec3(side * 0.04f * r, 0, 0), Vec3(0.13f, 0.27f, 0.19f) * r * scale, 4, 8);
        b.append(projected(std::move(ear)));
    }
    return std::move(b.m);
}

// ---- hair ----

/// How far down a style reaches at a column: 0 the crown, 0.5 round the head's middle, more for a
/// fall of long hair below it; front, side and back values blend round the head.
float reach(float a, float front, float side, float back) {
    float c = std::cos(a), s = std::sin(a);
    return front * std::max(c, 0.0f) * std::max(c, 0.0f) + back * std::max(-c, 0.0f) * std::max(-c, 0.0f) +
           side * s * s;
}

/// A shell over the skull: `depth(a)` the reach of the column at angle a (0 ahead), `lift(a, th)`
/// its thickness over the scalp. Past 0.5 (long hair) the hair falls straight down, flaring.
template <class Depth, class Lift>
Mesh hairShell(float r, const Vec3& scale, int cols, Depth depth, Lift lift) {
    return grid(
        10, cols,
        [&](float t, float s) {
            float a = 2 * kPi * (s - 0.5f);
            float d = depth(a);
            float sigma = t * d;
            float th = kPi * std::min(sigma, 0.5f);
            Vec3 n = headDir(th / kPi, s);
            float rim = 1 - std::pow(t, 6.0f) * 0.6f; // the edge comes in towards the scalp
            Vec3 p = skull(n, r) * (1 + lift(a, th) * rim);
            if (sigma > 0.5f) {
                float fall = (sigma - 0.5f) * kPi * r;
                p = Vec3(p.x * (1 + 0.5f * (sigma - 0.5f)), p.y - fall, p.z * (1 + 0.5f * (sigma - 0.5f)));
            }
            return p * scale;
        },
        plainUv);
}

Mesh hair(MeshKind kind, float r, const Vec3& scale) {
    switch (kind) {
    case MeshKind::HairShort:
        return hairShell(
            r, scale, 28, [](float a) { return reach(a, 0.27f, 0.43f, 0.66f); },
            [](float a, float th) { return 0.07f + 0.015f * std::sin(5 * a) * std::sin(3 * th); });
    case MeshKind::HairLong:
        return hairShell(
            r, scale, 32, [](float a) { return reach(a, 0.27f, 0.82f, 0.9f); },
            [](float a, float th) {
                return 0.08f + 0.01f * std::sin(7 * a) * std::sin(th) + 0.02f * std::cos(th);
            });
    case MeshKind::HairAfro:
        return hairShell(
            r, scale, 36, [](float a) { return reach(a, 0.29f, 0.5f, 0.7f); },
            [](float a, float th) {
                return 0.27f + 0.15f * std::cos(th) + 0.035f * std::sin(11 * a) * std::sin(9 * th);
            });
    case MeshKind::HairMohawk: {
        // A crest from the brow over the crown to the nape, tapering at both ends.
        return grid(
            16, 12,
            [&](float t, float s) {
                float psi = 0.3f * kPi - t * 0.95f * kPi; // from the front over the top to the back
                float prof = std::pow(std::max(std::sin(kPi * t), 0.0f), 0.4f);
                float k = 2 * kPi * s;
                float across = std::cos(k) * 0.14f * prof;
                float up = std::sin(k) * (std::sin(k) > 0 ? 0.42f : 0.05f) * prof;
                Vec3 mid(0, std::cos(psi), std::sin(psi));
                Vec3 n = glm::normalize(mid + Vec3(across, 0, 0));
                return skull(n, r) * (1 + 0.03f + up) * scale;
            },
            plainUv);
    }
    case MeshKind::HairPonytail: {
        Build b;
        b.append(hairShell(
            r, scale, 28, [](float a) { return reach(a, 0.26f, 0.45f, 0.64f); },
            [](float, float) { return 0.055f; }));
        Vec3 root = skull(glm::normalize(Vec3(0, 0.35f, -1)), r) * 1.05f;
        b.append(limbBetween(root * scale, 0.22f * r * scale.x, Vec3(0, -1.1f * r, -1.45f * r) * scale,
                             0.09f * r * scale.x));
        b.append(ellipsoid(root * scale, Vec3(0.2f * r) * scale, 4, 8)); // the band's knot
        return std::move(b.m);
    }
    default:
        return {};
    }
}

// ---- hand and boot ----

/// A rounded box: the point of a direction on the surface |x/e.x|^p + |y/e.y|^p + |z/e.z|^p = 1.
Vec3 roundedBox(const Vec3& n, const Vec3& e, float p) {
    float f = std::pow(std::abs(n.x / e.x), p) + std::pow(std::abs(n.y / e.y), p) +
              std::pow(std::abs(n.z / e.z), p);
    return n * std::pow(f, -1.0f / p);
}

Vec3 sphereDir(float t, float s) {
    float th = kPi * t, ph = 2 * kPi * s;
    return {std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph)};
}

/// A mitten hanging down -y, palm towards x, the thumb on its front (+z) edge; centred on its box.
Mesh hand(const Vec3& size) {
    const Vec3 e = glm::abs(size) * 0.5f;
    Build b;
    b.append(grid(
        8, 12,
        [&](float t, float s) {
            Vec3 p = roundedBox(sphereDir(t, s), e, 2.6f);
            float tips = ramp(0.0f, -1.0f, p.y / e.y); // thinner towards the finger tips
            p.x *= 1 - 0.25f * tips;
            p.z *= 1 - 0.1f * tips;
            return p;
        },
        plainUv));
    b.append(limbBetween(Vec3(0, 0.25f * e.y, 0.6f * e.z), 0.3f * e.x + 0.08f * e.z,
                         Vec3(0.1f * e.x, -0.35f * e.y, 1.15f * e.z), 0.24f * e.x + 0.06f * e.z));
    return std::move(b.m);
}

/// A boot on a flat sole, the toe lower than the heel, a cuff round the ankle. Box-sized: width,
/// height, length; the ankle is at the back of the top.
Mesh boot(const Vec3& size) {
    const Vec3 e = glm::abs(size) * 0.5f;
    Build b;
    b.append(grid(
        10, 12,
        [&](float t, float s) {
            Vec3 p = roundedBox(sphereDir(t, s), e, 2.4f);
            float along = p.z / e.z; // -1 heel, 1 toe
            if (p.y > 0) p.y *= 1 - 0.5f * ramp(-0.2f, 1.0f, along);
            if (p.y < 0) p.y = -e.y * std::pow(std::abs(p.y) / e.y, 0.3f);
            p.x *= 1 - 0.15f * ramp(0.3f, 1.0f, along);
            return p;
        },
        plainUv));
    const Vec3 ankle(0, 0.43f * size.y, -0.21f * size.z);
    b.append(limbBetween(ankle + Vec3(0, 0.45f * e.y, 0), 0.75f * e.x, ankle - Vec3(0, 0.6f * e.y, 0),
                         0.85f * e.x));
    return std::move(b.m);
}

} // namespace

Mesh build(const MeshShape& s) {
    const float r = std::abs(s.radius);
    const Vec3 scale = glm::abs(s.size);
    Mesh m;
    switch (s.kind) {
    case MeshKind::Limb:
        m = limb(r, r * std::abs(s.taper), std::abs(s.height), scale);
        break;
    case MeshKind::Head:
        m = head(r, scale);
        break;
    case MeshKind::Hand:
        m = hand(s.size);
        break;
    case MeshKind::Boot:
        m = boot(s.size);
        break;
    default:
        m = hair(s.kind, r, scale);
        break;
    }
    Vec3 lo(0), hi(0);
    if (!m.vertices.empty()) lo = hi = m.vertices[0];
    for (const Vec3& p : m.vertices)
        lo = glm::min(lo, p), hi = glm::max(hi, p);
    m.bounds = Bounds::fromMinMax(lo, hi);
    return m;
}

} // namespace topbin::characters
