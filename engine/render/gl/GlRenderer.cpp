/*
 * Draws the enabled cameras of the render world with OpenGL into whichever framebuffer is bound
 * when render() is called. For a frame, render() picks the targets and the cameras, and
 * drawCamera() collects and sorts draw items, draws the opaque ones, then the blended ones with
 * the ground shadows slotted in between. Meshes, textures and targets are cached in Impl and made
 * when first needed. init() must succeed before the first render(), and all calls need the same
 * current GL context. Draw functions share GL state, so each one restores what it changes or its
 * caller resets the tracking variables.
 */
#include "engine/render/gl/GlRenderer.h"

#include "engine/Engine.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/CoveredCells.h"
#include "engine/render/DrawOrder.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PngWrite.h"
#include "engine/render/Quality.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/gl/Shaders.h"
#include "engine/render/gl/Textures.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace topbin {

namespace {

// One uploaded mesh, found again by its shape. An index count of 0 marks a mesh with nothing to
// draw.
struct GpuMesh {
    MeshShape shape;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
};

// The interleaved layout that vertexLayout() describes to GL; a change of fields here needs the
// same change there. Trails use uv for age and side instead of texture coordinates.
struct Vertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

/// Uniform locations of one program; -1 where the program has none.
struct ProgramInfo {
    GLuint id = 0;
    GLint model = -1, viewProj = -1, normalMatrix = -1, uvTransform = -1, mainTex = -1, color = -1;
    GLint toLight = -1, lightColor = -1, skyAmbient = -1, groundAmbient = -1;
    GLint fogColor = -1, fogPlane = -1, blob = -1, strength = -1;
};

// Decided by the material's queue alone, not by its shader or its alpha.
enum class Pass { Opaque, Blended };

// Either renderer or trail is set, never both. The pointers are borrowed for one camera's drawing,
// and a trail item leaves mesh, program and texture at their defaults because drawTrail() picks
// its own.
struct DrawItem {
    const MeshRenderer* renderer = nullptr;
    const TrailRenderer* trail = nullptr;
    const Material* material = nullptr;
    const GpuMesh* mesh = nullptr;
    gl::Program program = gl::Program::Lit;
    int queue = Material::kQueueGeometry;
    GLuint texture = 0;
    OpaqueOrder order;  ///< opaque
    float distance = 0; ///< blended: squared, camera to bounds centre
};

struct Blob {
    Vec3 center{0};
    float radius = 0;
    float strength = 0;
};

/// A mesh that throws its shape on the ground under the sun.
struct Caster {
    const MeshRenderer* renderer = nullptr;
    float strength = 0;
};

/// Flattens world points onto the ground plane y = `height` along the sun's rays (`toLight`
/// points at the sun). A low sun is taken a little higher, so shadows stay on the pitch.
Mat4 groundProjection(Vec3 toLight, float height) {
    Vec3 ray = -toLight;
    // Bounds the shadow's length: for a unit ray the sideways shift is at most 1 / 0.35, about 2.9
    // metres per metre of height. It also keeps the divisor below away from zero.
    if (ray.y > -0.35f) ray.y = -0.35f;
    const float kx = ray.x / ray.y, kz = ray.z / ray.y;
    Mat4 m(1.0f);
    // A point moves sideways by its height above the plane times the slope. With toLight (0.6,
    // 0.8, 0) and height 0, kx is 0.75, so the point (2, 4, 0) lands at x = 2 - 0.75 * 4 = -1.
    m[1][0] = -kx, m[1][1] = 0, m[1][2] = -kz;
    m[3][0] = kx * height, m[3][1] = height, m[3][2] = kz * height;
    return m;
}

constexpr float kBlobLift = 0.012f; ///< metres above the ground
constexpr float kBlobStrength = 0.55f;
constexpr float kSunShadowStrength = 0.42f;

/// Frustum planes (a, b, c, d) with normals pointing inside, from a view-projection matrix.
std::array<Vec4, 6> frustumPlanes(const Mat4& m) {
    // glm indexes by column first, so each of these gathers one row of the matrix. A clip-space
    // point is inside when -w <= x <= w, and likewise for y and z, which gives row 3 plus or minus
    // each other row. The planes are not normalized; visible() needs only the sign.
    Vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    Vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    Vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    Vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    return {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
}

bool visible(const std::array<Vec4, 6>& planes, const Bounds& b) {
    for (const Vec4& p : planes) {
        Vec3 n(p);
        // How far the box extends along the plane's normal from its centre. A box is dropped once
        // even its innermost corner is behind one plane. One near a frustum corner can pass
        // although it is out of view, which costs a draw but loses nothing.
        float reach = std::abs(n.x) * b.extents.x + std::abs(n.y) * b.extents.y + std::abs(n.z) * b.extents.z;
        if (glm::dot(n, b.center) + p.w + reach < 0) return false;
    }
    return true;
}

/// The haze's fraction at a world point w, as dot(w, xyz) + w: its depth along the view from `eye`,
/// from the start of `range` (0) to its end (1).
Vec4 fogPlane(const Vec3& eye, const Vec3& forward, const Vec2& range) {
    // The lower limit keeps a range of zero or negative length from dividing by zero; the haze
    // then starts almost as a wall. With the range 90 to 420 the span is 330, and a point 255
    // metres ahead gets (255 - 90) / 330 = 0.5.
    const float span = std::max(range.y - range.x, 1e-4f);
    const Vec3 f = forward / span;
    return {f, -(glm::dot(eye, forward) + range.x) / span};
}

/// "_MainTex_ST": texture tiling (x, y) and offset (z, w), as a material colour property.
Vec4 uvTransformOf(const Material& m) {
    for (auto& [name, c] : m.colors())
        if (name == "_MainTex_ST") return {c.r, c.g, c.b, c.a};
    // Tiling of 1 and no offset leave the mesh's own coordinates as they are.
    return {1, 1, 0, 0};
}

} // namespace

// Holds the GL objects and the lists reused from frame to frame, so that a steady scene seldom
// allocates. Its destructor deletes GL objects, so the context must still be current then.
struct GlRenderer::Impl {
    std::array<ProgramInfo, size_t(gl::Program::Count)> programs;
    // Held by pointer because draw items keep GpuMesh addresses while later lookups may still grow
    // the list.
    std::vector<std::unique_ptr<GpuMesh>> meshes;
    // The result of cutting one shape for one texture and one tiling. A null mesh is kept too, so
    // that a texture with nothing to cut is not loaded and examined again for each frame.
    struct CoveredMesh {
        MeshShape shape;
        std::string texture;
        Vec4 uvTransform;
        std::unique_ptr<GpuMesh> mesh; ///< null: nothing to cut, the whole mesh draws
    };
    std::vector<CoveredMesh> covered;
    gl::TextureCache textures;
    GLuint blobVao = 0, blobVbo = 0;
    GLuint trailVao = 0, trailVbo = 0;
    std::vector<Vertex> trailVertices;
    std::vector<Camera*> cameras;
    std::vector<DrawItem> opaque, blended;
    std::vector<Blob> blobs;
    // Points at the owning renderer's statistics; its constructor sets this before anything can
    // draw.
    RenderStats* stats = nullptr;
    // Stands in for a mesh renderer whose material slots are all empty.
    Material fallbackMaterial{"Default", "Diffuse"};
    Material trailMaterial{"Trail", "Unlit/Tint"};
    std::vector<Animator*> animators;
    std::vector<MeshRenderer*> parts;
    std::vector<std::pair<Vec3, float>> line; ///< a trail's points and ages
    std::vector<Caster> casters;
    // The multisampled target and its size.
    int samples = 4;
    // Zero names mean there is no target. The size and sample count tell bindTarget() whether the
    // existing one still fits.
    GLuint msFbo = 0, msColor = 0, msDepth = 0;
    int msWidth = 0, msHeight = 0, msSamples = 0;
    // The smaller target of a resolution scale below 1, scaled up into the screen's.
    GLuint lowFbo = 0, lowColor = 0, lowDepth = 0;
    int lowWidth = 0, lowHeight = 0;
    // The quality level in force, and what it asks for.
    bool software = false;
    int maxSamples = 1;
    // -1 means none applied yet, so the next applyQuality() with a real level takes effect.
    int quality = -1;
    ShadowMode shadows = ShadowMode::Blobs;
    float resolutionScale = 1;

    void applyQuality(int level) {
        // Settings are read only when the level changes. A sample count or scale that a failed
        // target has lowered to 1 therefore stays so until then, instead of being tried again each
        // frame.
        if (level == quality) return;
        quality = level;
        const QualitySettings& q = qualitySettings(level);
        // A software rasterizer gets one sample unless the level asks for more there too.
        // Otherwise the level's count is cut to what the driver allows: 8 wanted with a maximum of
        // 4 gives 4.
        samples = software && !q.samplesInSoftware ? 1 : std::clamp(q.samples, 1, std::max(maxSamples, 1));
        shadows = q.shadows;
        resolutionScale = q.resolutionScale;
    }

    void releaseLowTarget() {
        if (lowFbo) glDeleteFramebuffers(1, &lowFbo);
        if (lowColor) glDeleteRenderbuffers(1, &lowColor);
        if (lowDepth) glDeleteRenderbuffers(1, &lowDepth);
        // Cleared names make the next bind build anew rather than bind a deleted object.
        lowFbo = lowColor = lowDepth = 0;
        lowWidth = lowHeight = 0;
    }

    /// Binds the single-sampled target of that size, making it first; false when it cannot be had.
    bool bindLowTarget(int w, int h) {
        // The usual case, when the size has not changed since the last frame.
        if (lowFbo && lowWidth == w && lowHeight == h) {
            glBindFramebuffer(GL_FRAMEBUFFER, lowFbo);
            return true;
        }
        releaseLowTarget();
        glGenRenderbuffers(1, &lowColor);
        glBindRenderbuffer(GL_RENDERBUFFER, lowColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glGenRenderbuffers(1, &lowDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, lowDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glGenFramebuffers(1, &lowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, lowFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, lowColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, lowDepth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::warning("a smaller drawing buffer is not available here; drawing at full resolution");
            releaseLowTarget();
            // Stops the following frames from trying again. The caller draws this frame at full
            // size.
            resolutionScale = 1;
            return false;
        }
        // Recorded only once the target is complete, so a failed attempt never matches a later
        // request.
        lowWidth = w, lowHeight = h;
        return true;
    }

    void releaseTarget() {
        if (msFbo) glDeleteFramebuffers(1, &msFbo);
        if (msColor) glDeleteRenderbuffers(1, &msColor);
        if (msDepth) glDeleteRenderbuffers(1, &msDepth);
        msFbo = msColor = msDepth = 0;
        msWidth = msHeight = msSamples = 0;
    }

    /// Binds the multisampled target of that size, making it first; false when it cannot be had.
    bool bindTarget(int w, int h) {
        // The sample count is part of the match, so a new quality level or setSamples() rebuilds
        // the target at the next frame.
        if (msFbo && msWidth == w && msHeight == h && msSamples == samples) {
            glBindFramebuffer(GL_FRAMEBUFFER, msFbo);
            return true;
        }
        releaseTarget();
        glGenRenderbuffers(1, &msColor);
        glBindRenderbuffer(GL_RENDERBUFFER, msColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
        glGenRenderbuffers(1, &msDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, msDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, w, h);
        glGenFramebuffers(1, &msFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, msFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, msDepth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::warning("multisampling is not available here; drawing without it");
            releaseTarget();
            // With one sample render() no longer asks for this target, so the warning is not
            // repeated each frame.
            samples = 1;
            return false;
        }
        msWidth = w, msHeight = h, msSamples = samples;
        return true;
    }

    // White at half opacity, for trails that have no material of their own.
    Impl() { trailMaterial.setColor("_TintColor", {1, 1, 1, 0.5f}); }

    ~Impl() {
        releaseTarget();
        releaseLowTarget();
        // The cut meshes join the shared ones so that one loop deletes both. Deleting a name of 0
        // does nothing in GL, which covers buffers that were never made.
        for (auto& c : covered)
            if (c.mesh) meshes.push_back(std::move(c.mesh));
        for (auto& m : meshes) {
            glDeleteVertexArrays(1, &m->vao);
            glDeleteBuffers(1, &m->vbo);
            glDeleteBuffers(1, &m->ibo);
        }
        glDeleteVertexArrays(1, &blobVao);
        glDeleteBuffers(1, &blobVbo);
        glDeleteVertexArrays(1, &trailVao);
        glDeleteBuffers(1, &trailVbo);
        for (auto& p : programs)
            if (p.id) glDeleteProgram(p.id);
    }

    // Uploads a shape on first sight and returns the same mesh to every later renderer of that
    // shape. The search is linear, which suits a scene with few different shapes.
    const GpuMesh& meshFor(const MeshRenderer& r) {
        const MeshShape s = r.shape();
        for (auto& m : meshes)
            if (m->shape == s) return *m;
        meshes.push_back(upload(r.sharedMesh(), s));
        return *meshes.back();
    }

    /// A blended plane or quad cut down to where its texture shows (see CoveredCells.h).
    const GpuMesh& blendedMeshFor(Engine& engine, const MeshRenderer& r, const Material& m,
                                  const GpuMesh& whole) {
        const MeshShape s = r.shape();
        // Other shapes, and materials without a texture, draw whole.
        if ((s.kind != MeshKind::Plane && s.kind != MeshKind::Quad) || !m.mainTexture.get()) return whole;
        const std::string& path = m.mainTexture.get()->path();
        const Vec4 st = uvTransformOf(m);
        // All three must match, since tiling and offset move the clear parts of the texture over
        // the mesh.
        for (auto& c : covered)
            if (c.shape == s && c.texture == path && c.uvTransform == st) return c.mesh ? *c.mesh : whole;
        CoveredMesh c{s, path, st, nullptr};
        // Without a cut the entry keeps its null mesh, and the whole mesh is returned now and on
        // later calls.
        if (auto cut = coveredCells(r.sharedMesh(), Resources::loadImage(engine.assets(), path), st))
            c.mesh = upload(*cut, s);
        covered.push_back(std::move(c));
        return covered.back().mesh ? *covered.back().mesh : whole;
    }

    // Copies a mesh into GL buffers. Normals and texture coordinates are read by the vertex index,
    // so both lists must be at least as long as the vertices.
    std::unique_ptr<GpuMesh> upload(const Mesh& cpu, const MeshShape& s) {
        auto g = std::make_unique<GpuMesh>();
        g->shape = s;
        std::vector<Vertex> v(cpu.vertices.size());
        for (size_t i = 0; i < v.size(); ++i)
            v[i] = {cpu.vertices[i], cpu.normals[i], cpu.uv[i]};
        glGenVertexArrays(1, &g->vao);
        glBindVertexArray(g->vao);
        glGenBuffers(1, &g->vbo);
        glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(Vertex)), v.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &g->ibo);
        // The index buffer's binding is stored in the vertex array, so it has to happen while that
        // array is bound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g->ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(cpu.indices.size() * sizeof(uint32_t)),
                     cpu.indices.data(), GL_STATIC_DRAW);
        vertexLayout();
        // Unbound so that a later index buffer binding does not alter this mesh.
        glBindVertexArray(0);
        g->indexCount = GLsizei(cpu.indices.size());
        return g;
    }

    // Describes Vertex to the bound vertex array. Each attribute remembers the array buffer bound
    // at this moment, so both the vertex array and its buffer must be bound first.
    static void vertexLayout() {
        glEnableVertexAttribArray(gl::kPositionAttribute);
        glVertexAttribPointer(gl::kPositionAttribute, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(gl::kNormalAttribute);
        glVertexAttribPointer(gl::kNormalAttribute, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(gl::kUvAttribute);
        glVertexAttribPointer(gl::kUvAttribute, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    }

    void makeDynamicBuffers() {
        // The blob is one quad spanning -1..1 in x and z, facing up.
        const Vertex quad[6] = {{{-1, 0, -1}, {0, 1, 0}, {0, 0}}, {{-1, 0, 1}, {0, 1, 0}, {0, 1}},
                                {{1, 0, 1}, {0, 1, 0}, {1, 1}},   {{-1, 0, -1}, {0, 1, 0}, {0, 0}},
                                {{1, 0, 1}, {0, 1, 0}, {1, 1}},   {{1, 0, -1}, {0, 1, 0}, {1, 0}}};
        glGenVertexArrays(1, &blobVao);
        glBindVertexArray(blobVao);
        glGenBuffers(1, &blobVbo);
        glBindBuffer(GL_ARRAY_BUFFER, blobVbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
        vertexLayout();
        glGenVertexArrays(1, &trailVao);
        glBindVertexArray(trailVao);
        glGenBuffers(1, &trailVbo);
        glBindBuffer(GL_ARRAY_BUFFER, trailVbo);
        // Empty for now. The attributes refer to the buffer by name, so drawTrail() can give it
        // new storage without describing the layout again.
        glBufferData(GL_ARRAY_BUFFER, 0, nullptr, GL_STREAM_DRAW);
        vertexLayout();
        glBindVertexArray(0);
    }

    // GL answers -1 for a uniform that a program does not use, which lets one structure serve all
    // the programs.
    static ProgramInfo locate(GLuint id) {
        ProgramInfo p;
        p.id = id;
        auto at = [id](const char* name) { return glGetUniformLocation(id, name); };
        p.model = at("uModel");
        p.viewProj = at("uViewProj");
        p.normalMatrix = at("uNormalMatrix");
        p.uvTransform = at("uUvTransform");
        p.mainTex = at("uMainTex");
        p.color = at("uColor");
        p.toLight = at("uToLight");
        p.lightColor = at("uLightColor");
        p.skyAmbient = at("uSkyAmbient");
        p.groundAmbient = at("uGroundAmbient");
        p.fogColor = at("uFogColor");
        p.fogPlane = at("uFogPlane");
        p.blob = at("uBlob");
        p.strength = at("uStrength");
        return p;
    }

    /// Where a material draws: its program, its pass, and the colour the program multiplies by.
    static void classify(const Material& m, gl::Program& program, Pass& pass, Color& color) {
        const std::string& s = m.shader();
        // A queue up to the last opaque one writes depth and hides what is behind it; any higher
        // queue blends.
        pass = m.queue() <= Material::kQueueOpaqueLast ? Pass::Opaque : Pass::Blended;
        if (s == "Unlit/Tint")
            program = gl::Program::Unlit, color = m.getColor("_TintColor");
        else if (s == "Unlit/Texture")
            program = gl::Program::Unlit, color = m.color;
        else
            program = gl::Program::Lit, color = m.color;
    }

    // Fills the two lists for one camera, sorted and ready to draw. Culling comes first, so a
    // shape is uploaded only once something with it has been in view.
    void collect(Engine& engine, const Camera& cam, const Mat4& viewProj) {
        opaque.clear();
        blended.clear();
        const Vec3 eye = cam.transform().position();
        const auto planes = frustumPlanes(viewProj);
        for (MeshRenderer* r : engine.render().meshRenderers.items()) {
            if (!r->isActiveAndEnabled()) continue;
            Bounds b = r->bounds();
            if (!visible(planes, b)) continue;
            const GpuMesh& mesh = meshFor(*r);
            if (mesh.indexCount == 0) continue;
            const OpaqueOrder order = opaqueOrder(b, eye);
            const float centre = sqrMagnitude(b.center - eye);
            // Each material makes an item of its own that draws the entire mesh, so two materials
            // lie on top of each other rather than splitting the mesh.
            auto add = [&](const Material& m) {
                DrawItem item;
                item.renderer = r;
                item.material = &m;
                item.mesh = &mesh;
                Pass pass;
                Color unused;
                classify(m, item.program, pass, unused);
                // Only blended items use the cut mesh, as clear pixels there cost blending without
                // showing anything.
                if (pass == Pass::Blended) item.mesh = &blendedMeshFor(engine, *r, m, mesh);
                item.queue = m.queue();
                item.texture = textures.get(engine.assets(), m.mainTexture.get());
                item.order = order;
                item.distance = centre;
                (pass == Pass::Opaque ? opaque : blended).push_back(item);
            };
            const auto& mats = r->sharedMaterials();
            // Counts the filled slots, so a list made up of nulls gets the fallback just as an
            // empty list does.
            bool any = false;
            for (const MaterialRef& m : mats)
                if (m) add(*m), any = true;
            if (!any) add(fallbackMaterial);
        }
        for (TrailRenderer* t : engine.render().trails.items()) {
            // drawTrail() reads the last point without a check, so trails without points must be
            // left out here.
            if (!t->isActiveAndEnabled() || t->points().empty() || t->time <= 0) continue;
            DrawItem item;
            item.trail = t;
            const auto& mats = t->sharedMaterials();
            item.material = !mats.empty() && mats[0] ? mats[0].get() : &trailMaterial;
            // Raises an opaque material's queue to the first blended one, because trails go into
            // the blended list alone.
            item.queue = std::max(item.material->queue(), Material::kQueueOpaqueLast + 1);
            item.distance = sqrMagnitude(t->bounds().center - eye);
            blended.push_back(item);
        }
        // Opaque: in the order of engine/render/DrawOrder.h, so that hidden pixels are not shaded (a
        // few dozen draws cost less in state changes than one layer of the screen shaded twice).
        std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
            if (a.queue != b.queue) return a.queue < b.queue;
            // Neither order being less than the other means a tie; only then do program and
            // texture decide, which groups equal ones and saves state changes.
            if (a.order < b.order || b.order < a.order) return a.order < b.order;
            if (a.program != b.program) return a.program < b.program;
            return a.texture < b.texture;
        });
        // Farther items come first within a queue so that nearer ones blend over them: squared
        // distances 4 and 9 draw as 9, 4. The stable sort keeps ties in the order they were added,
        // so a mesh's materials keep their slot order.
        std::stable_sort(blended.begin(), blended.end(), [](const DrawItem& a, const DrawItem& b) {
            if (a.queue != b.queue) return a.queue < b.queue;
            return a.distance > b.distance;
        });
    }

    // Rebuilds the list of round shadows from the current poses, for figures first and then for
    // free bodies.
    void collectBlobs(const Engine& engine) {
        blobs.clear();
        // Characters: one blob under each animated figure, as wide as its body.
        animators.clear();
        engine.animation().enabledAnimators(animators);
        for (Animator* a : animators) {
            SceneObject& o = a->gameObject();
            if (!o.activeInHierarchy()) continue;
            parts.clear();
            o.getComponentsInChildren(parts);
            bool any = false;
            Bounds all;
            for (MeshRenderer* p : parts) {
                if (!p->isActiveAndEnabled()) continue;
                Bounds b = p->bounds();
                // Starts from the first real box; growing the default one could pull in a place
                // where no part is.
                if (!any) all = b, any = true;
                all.encapsulate(b.min()), all.encapsulate(b.max());
            }
            if (!any) continue;
            Vec3 feet = o.transform().position();
            // Half extents of 0.5 and 0.3 give a radius of 0.5 * 1.3 = 0.65. The limits keep a
            // thin figure's shadow visible and a spread-out one's from growing too large.
            float radius = std::clamp(std::max(all.extents.x, all.extents.z) * 1.3f, 0.25f, 1.2f);
            // The gap between the figure's root and its lowest part. A gap of 1 metre halves the
            // strength, from 0.55 to 0.275, and parts below the root count as no gap.
            float lift = std::max(all.min().y - feet.y, 0.0f);
            blobs.push_back({Vec3(feet.x, kBlobLift, feet.z), radius, kBlobStrength / (1 + lift)});
        }
        // Free bodies that are drawn (the ball): the blob shrinks and fades as it rises.
        for (MeshRenderer* r : engine.render().meshRenderers.items()) {
            auto* body = r->gameObject().getComponent<RigidBody>();
            if (!body || body->isKinematic() || !body->isActiveAndEnabled()) continue;
            // An object may carry several mesh renderers; only the one getComponent() returns
            // counts, so the body gets a single blob.
            if (r->gameObject().getComponent<MeshRenderer>() != r || !r->isActiveAndEnabled()) continue;
            Bounds b = r->bounds();
            float size = std::max(b.extents.x, b.extents.z);
            float height = std::max(b.min().y, 0.0f);
            float fade = 1.0f / (1.0f + height * 0.6f);
            // On the ground the radius is 1.5 times the body's half width at strength 0.55. With
            // its underside 2 metres up, it is 1.8 times at 0.55 / 2.2 = 0.25.
            blobs.push_back({Vec3(b.center.x, kBlobLift, b.center.z), size * (1.5f + height * 0.15f),
                             kBlobStrength * fade});
        }
    }

    /// The figures' parts and the free bodies: what the sun's shadows are made of.
    void collectCasters(const Engine& engine) {
        // Casters are not tested against the view, since a shadow can fall in sight while the
        // thing that throws it is outside.
        casters.clear();
        animators.clear();
        engine.animation().enabledAnimators(animators);
        for (Animator* a : animators) {
            SceneObject& o = a->gameObject();
            if (!o.activeInHierarchy()) continue;
            parts.clear();
            o.getComponentsInChildren(parts);
            // Each part is a caster of its own, and their overlaps do not add up because
            // drawSunShadows() darkens a pixel once.
            for (MeshRenderer* p : parts)
                if (p->isActiveAndEnabled()) casters.push_back({p, kSunShadowStrength});
        }
        for (MeshRenderer* r : engine.render().meshRenderers.items()) {
            auto* body = r->gameObject().getComponent<RigidBody>();
            if (!body || body->isKinematic() || !body->isActiveAndEnabled()) continue;
            if (r->gameObject().getComponent<MeshRenderer>() != r || !r->isActiveAndEnabled()) continue;
            // A ball in the air throws a fainter shadow.
            const float height = std::max(r->bounds().min().y, 0.0f);
            // At 2.5 metres the divisor is 2, which halves the strength to 0.21.
            casters.push_back({r, kSunShadowStrength / (1.0f + height * 0.4f)});
        }
    }

    /// Each caster flattened on the ground along the sun's rays, darkening each pixel once.
    void drawSunShadows(const Vec3& toLight, Assets& assets) {
        if (casters.empty()) return;
        // Relies on frameUniforms() having set this program's view-projection matrix for the
        // current camera.
        const ProgramInfo& p = programs[size_t(gl::Program::Unlit)];
        glUseProgram(p.id);
        glBindTexture(GL_TEXTURE_2D, textures.get(assets, static_cast<const Texture*>(nullptr)));
        const Vec4 st(1, 1, 0, 0);
        glUniform4fv(p.uvTransform, 1, glm::value_ptr(st));
        const Mat4 flatten = groundProjection(toLight, kBlobLift);
        // Starts each camera's shadows from zero counts, whatever an earlier camera left.
        glClear(GL_STENCIL_BUFFER_BIT);
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_EQUAL, 0, 0xFF);
        // The arguments are for a failed stencil test, a failed depth test and a pass. The first
        // shadow to reach a pixel raises its count to 1, and later ones then fail the test for 0.
        // A fragment hidden behind something leaves the count alone, so it does not use up the
        // pixel.
        glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pulls the flat shapes slightly towards the eye in depth, so that they do not flicker
        // against the ground they almost touch.
        glPolygonOffset(-1, -4);
        // Flattening can turn a triangle's winding either way, so culling would tear holes in the
        // shadow.
        glDisable(GL_CULL_FACE);
        for (const Caster& c : casters) {
            const GpuMesh& mesh = meshFor(*c.renderer);
            if (mesh.indexCount == 0) continue;
            // The mesh goes to world space first and is flattened there, as the projection is
            // defined in world coordinates.
            const Mat4 model = flatten * c.renderer->transform().localToWorldMatrix();
            glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(model));
            glUniform4f(p.color, 0.0f, 0.02f, 0.0f, c.strength);
            glBindVertexArray(mesh.vao);
            glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
            ++stats->drawCalls;
            stats->triangles += mesh.indexCount / 3;
        }
        // Later draws count on culling being on and the stencil test and depth offset being off.
        glEnable(GL_CULL_FACE);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDisable(GL_STENCIL_TEST);
    }

    // Sets what stays the same for a whole camera. GL keeps uniform values in each program, so
    // this runs once per program and needs that program in use; locations of -1 are skipped.
    void frameUniforms(const ProgramInfo& p, const Mat4& viewProj, const Vec4& fogPlane, const Vec3& toLight,
                       const Vec3& lightColor, const Atmosphere& air) {
        glUseProgram(p.id);
        glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        if (p.mainTex >= 0) glUniform1i(p.mainTex, 0);
        if (p.toLight >= 0) glUniform3fv(p.toLight, 1, glm::value_ptr(toLight));
        if (p.lightColor >= 0) glUniform3fv(p.lightColor, 1, glm::value_ptr(lightColor));
        if (p.skyAmbient >= 0) glUniform3fv(p.skyAmbient, 1, glm::value_ptr(air.skyAmbient));
        if (p.groundAmbient >= 0) glUniform3fv(p.groundAmbient, 1, glm::value_ptr(air.groundAmbient));
        if (p.fogColor >= 0) glUniform3fv(p.fogColor, 1, glm::value_ptr(air.fogColor));
        if (p.fogPlane >= 0) glUniform4fv(p.fogPlane, 1, glm::value_ptr(fogPlane));
    }

    // The two reference parameters mirror what GL has bound, to skip repeated binds. Code that
    // binds a program or texture elsewhere must reset them, or the next mesh draws with the wrong
    // one.
    void drawMesh(const DrawItem& item, GLuint& boundTexture, gl::Program& bound) {
        const ProgramInfo& p = programs[size_t(item.program)];
        if (bound != item.program) {
            glUseProgram(p.id);
            bound = item.program;
        }
        if (boundTexture != item.texture) {
            glBindTexture(GL_TEXTURE_2D, item.texture);
            boundTexture = item.texture;
        }
        const Mat4& model = item.renderer->transform().localToWorldMatrix();
        glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(model));
        if (p.normalMatrix >= 0) {
            // The inverse transpose keeps normals at right angles to the surface when the scale is
            // uneven. Programs without the uniform skip the cost.
            glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(model)));
            glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, glm::value_ptr(n));
        }
        gl::Program program;
        Pass pass;
        Color c;
        // Called again here for the colour alone; the program was already chosen when the item was
        // collected.
        classify(*item.material, program, pass, c);
        glUniform4f(p.color, c.r, c.g, c.b, c.a);
        Vec4 st = uvTransformOf(*item.material);
        glUniform4fv(p.uvTransform, 1, glm::value_ptr(st));
        glBindVertexArray(item.mesh->vao);
        glDrawElements(GL_TRIANGLES, item.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats->drawCalls;
        stats->triangles += item.mesh->indexCount / 3;
    }

    void drawTrail(const DrawItem& item, const Vec3& eye, const Mat4& viewProj, gl::Program& bound) {
        const TrailRenderer& t = *item.trail;
        const auto& pts = t.points();
        const double now = t.engine().time().timeAsDouble();
        // Keeps the division for the ages away from zero.
        const float life = std::max(t.time, 1e-4f);
        // Oldest to newest, then the object itself, so the ribbon reaches the ball.
        line.clear();
        for (const auto& p : pts)
            line.push_back({p.position, std::clamp(float(now - p.time) / life, 0.0f, 1.0f)});
        Vec3 head = t.transform().position();
        // The limit is a squared distance, so the object must be more than 1 millimetre from the
        // newest point. Two equal points would leave the ribbon's direction undefined at its end.
        if (sqrMagnitude(head - line.back().first) > 1e-6f) line.push_back({head, 0.0f});
        if (line.size() < 2) return;
        trailVertices.clear();
        for (size_t i = 0; i < line.size(); ++i) {
            Vec3 p = line[i].first;
            // The direction at a point runs from its previous to its next neighbour, which smooths
            // corners. At the ends the index is held in range and the one existing segment is
            // used.
            Vec3 along = line[std::min(i + 1, line.size() - 1)].first - line[i > 0 ? i - 1 : 0].first;
            // At right angles to both the trail and the line of sight, so the ribbon turns its
            // flat side to the camera.
            Vec3 side = normalizedOrZero(glm::cross(along, eye - p));
            // The cross product vanishes when the trail points straight at the eye or does not
            // move; a fixed direction then keeps the width.
            if (side == Vec3(0)) side = Vec3(1, 0, 0);
            float age = line[i].second;
            // Blends the widths by age: from 1 to 0, a point at age 0.25 is 0.75 wide, so each
            // edge lies 0.375 from the middle.
            float half = 0.5f * (t.startWidth + (t.endWidth - t.startWidth) * age);
            // Two vertices per point, one on each edge, with the age and the side (-1 or 1) in uv.
            // Positions are already in world space, so no model matrix is set.
            trailVertices.push_back({p - side * half, Vec3(0, 1, 0), {age, -1}});
            trailVertices.push_back({p + side * half, Vec3(0, 1, 0), {age, 1}});
        }
        const ProgramInfo& prog = programs[size_t(gl::Program::Trail)];
        if (bound != gl::Program::Trail) {
            glUseProgram(prog.id);
            bound = gl::Program::Trail;
        }
        glUniformMatrix4fv(prog.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        const Material& m = *item.material;
        Color c = m.shader() == "Unlit/Tint" ? m.getColor("_TintColor") : m.color;
        glUniform4f(prog.color, c.r, c.g, c.b, c.a);
        glBindVertexArray(trailVao);
        glBindBuffer(GL_ARRAY_BUFFER, trailVbo);
        // Fresh storage for each trail, so the driver need not wait until the previous trail in
        // the same buffer has been drawn.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(trailVertices.size() * sizeof(Vertex)), trailVertices.data(),
                     GL_STREAM_DRAW);
        // The strip may show either face, depending on which way the trail runs across the view.
        glDisable(GL_CULL_FACE);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, GLsizei(trailVertices.size()));
        glEnable(GL_CULL_FACE);
        ++stats->drawCalls;
        // A strip of n vertices has n - 2 triangles: three points give 6 vertices and 4 triangles.
        stats->triangles += int(trailVertices.size()) - 2;
    }

    // Draws the same quad once per blob, with the centre and radius packed into one uniform. There
    // is no stencil here, so overlapping blobs darken each other, unlike the sun's shadows. The
    // blob program stays bound, and the caller has to allow for that.
    void drawBlobs(const Mat4& viewProj) {
        if (blobs.empty()) return;
        const ProgramInfo& p = programs[size_t(gl::Program::Blob)];
        glUseProgram(p.id);
        glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glBindVertexArray(blobVao);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1, -4);
        glDisable(GL_CULL_FACE);
        for (const Blob& b : blobs) {
            glUniform4f(p.blob, b.center.x, b.center.y, b.center.z, b.radius);
            glUniform1f(p.strength, b.strength);
            glDrawArrays(GL_TRIANGLES, 0, 6);
            ++stats->drawCalls;
            stats->triangles += 2;
        }
        glEnable(GL_CULL_FACE);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    void drawCamera(Engine& engine, const Camera& cam, bool first) {
        const Mat4 viewProj = cam.projectionMatrix() * cam.viewMatrix();
        const Vec3 eye = cam.transform().position();
        // Later cameras draw over the picture so far and clear only depth, so their objects are
        // not hidden by those of the camera before.
        if (first) {
            const Color& bg = cam.backgroundColor;
            glClearColor(bg.r, bg.g, bg.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        } else {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        // The sun: the first light that is on; without one, light from above.
        Vec3 toLight = glm::normalize(Vec3(0.3f, 1, -0.4f));
        Vec3 lightColor(1);
        for (Light* l : engine.render().lights.items())
            if (l->isActiveAndEnabled()) {
                // A light's direction is the way its rays travel, while the shaders and the
                // shadows want the way back to the light.
                toLight = -normalizedOrZero(l->direction());
                lightColor = Vec3(l->color.r, l->color.g, l->color.b) * l->intensity;
                break;
            }
        const Atmosphere& air = engine.render().atmosphere;
        const Vec4 fog = fogPlane(eye, cam.transform().forward(), air.fogRange);
        // Every program is prepared before the first draw, because the shadow code uses its
        // program without setting these values again.
        for (auto& p : programs)
            frameUniforms(p, viewProj, fog, toLight, lightColor, air);

        collect(engine, cam, viewProj);
        GLuint boundTexture = 0;
        // Not a real program, so the first draw is sure to bind one.
        gl::Program bound = gl::Program::Count;
        glBindTexture(GL_TEXTURE_2D, 0);
        glActiveTexture(GL_TEXTURE0);

        glEnable(GL_DEPTH_TEST);
        // Equal depth passes, so a second opaque material on the same mesh can draw over the
        // first.
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        for (const DrawItem& item : opaque)
            drawMesh(item, boundTexture, bound);

        glEnable(GL_BLEND);
        // Alpha uses a factor of one so that an opaque picture stays opaque: 0.5 over 1 gives 0.5
        // + 1 * 0.5 = 1, where the colour factors would give 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Blended things are still hidden by opaque ones in front but do not hide each other;
        // their order comes from the sort.
        glDepthMask(GL_FALSE);
        // Ground shadows go over the pitch and its markings, under everything else that blends.
        blobs.clear();
        casters.clear();
        // Both lists were emptied first, so at most one is filled and the draw function for the
        // other returns at once.
        if (shadows == ShadowMode::Blobs) collectBlobs(engine);
        if (shadows == ShadowMode::Sun) collectCasters(engine);
        auto drawShadows = [&] {
            drawBlobs(viewProj);
            drawSunShadows(toLight, engine.assets());
            // The shadow code binds textures behind the tracking variable's back, so both go back
            // to a known state.
            boundTexture = 0;
            glBindTexture(GL_TEXTURE_2D, 0);
        };
        bool blobsDrawn = false;
        for (const DrawItem& item : blended) {
            // The list is sorted by queue, so the first item at or past this queue is the place
            // for the shadows. Blended items in lower queues, such as ground markings, are already
            // drawn and get darkened.
            if (!blobsDrawn && item.queue >= Material::kQueueTransparent) {
                drawShadows();
                blobsDrawn = true;
                // The shadows have bound other programs, so the next item must bind its own again.
                bound = gl::Program::Count;
            }
            if (item.trail)
                drawTrail(item, eye, viewProj, bound);
            else
                drawMesh(item, boundTexture, bound);
        }
        // Shadows are still due when no item reached the transparent queue or nothing blends.
        if (!blobsDrawn) drawShadows();
        // Clearing depth obeys this mask, so without it the next camera's clear would do nothing.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glBindVertexArray(0);
    }
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) { impl_->stats = &stats_; }

GlRenderer::~GlRenderer() = default;

bool GlRenderer::init(std::string& error) {
    GLuint ids[size_t(gl::Program::Count)];
    if (!gl::buildPrograms(ids, error)) return false;
    // Locations are stored at the program's enum value, which is how the draw functions look them
    // up.
    for (size_t i = 0; i < size_t(gl::Program::Count); ++i)
        impl_->programs[i] = Impl::locate(ids[i]);
    impl_->makeDynamicBuffers();
    // A software rasterizer pays for extra texture and coverage samples on the CPU, several
    // times the cost of the whole frame on llvmpipe: only real GPUs get them (and blend between
    // two mipmap levels).
    const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString may return null; an empty name then matches no software rasterizer.
    const std::string_view gpu = name ? name : "";
    const bool software = gpu.find("llvmpipe") != gpu.npos || gpu.find("softpipe") != gpu.npos ||
                          gpu.find("SwiftShader") != gpu.npos;
    impl_->textures.init(!software);
    impl_->software = software;
    // Stays at 1 if the query writes nothing.
    GLint most = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    impl_->maxSamples = int(most);
    // Replaces the starting value of 4 for callers that draw without following the quality level.
    if (software) impl_->samples = 1;
    return true;
}

// Sets a fixed count within the driver's limits. Quality following goes off, because the next
// render() could otherwise overwrite it; the target itself is rebuilt there.
void GlRenderer::setSamples(int samples) {
    GLint most = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    impl_->samples = std::clamp(samples, 1, std::max(int(most), 1));
    useQuality_ = false;
}

void GlRenderer::followQuality(bool on) {
    useQuality_ = on;
    // Forgetting the level makes the next render() apply it afresh, even if it is the one applied
    // before.
    impl_->quality = -1;
}

ShadowMode GlRenderer::shadowMode() const { return impl_->shadows; }
float GlRenderer::resolutionScale() const { return impl_->resolutionScale; }

int GlRenderer::samples() const { return impl_->samples; }

unsigned GlRenderer::texture(Assets& assets, const std::string& path) {
    return path.empty() ? 0 : impl_->textures.get(assets, path);
}

void GlRenderer::render(Engine& engine, int width, int height) {
    // Reset before the size check, so a skipped frame reports zeros rather than the last frame's
    // counts.
    stats_ = {};
    if (width <= 0 || height <= 0) return;
    GLint target = 0;
    // Remembered before other targets are bound, so the picture ends up where the caller wanted
    // it.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    if (useQuality_) impl_->applyQuality(engine.screen().qualityLevel());
    // A resolution scale below 1 draws the 3D picture into a smaller buffer, scaled up at the end.
    int drawWidth = width, drawHeight = height;
    if (impl_->resolutionScale < 1) {
        // 1280 x 720 at a scale of 0.75 draws at 960 x 540. A tiny window still gets at least one
        // pixel each way.
        drawWidth = std::max(1, int(std::lround(width * impl_->resolutionScale)));
        drawHeight = std::max(1, int(std::lround(height * impl_->resolutionScale)));
    }
    const bool scaled =
        (drawWidth != width || drawHeight != height) && impl_->bindLowTarget(drawWidth, drawHeight);
    // Also undoes the smaller size when its target could not be made.
    if (!scaled) drawWidth = width, drawHeight = height;
    const GLuint resolveTo = scaled ? impl_->lowFbo : GLuint(target);
    const bool multisampled = impl_->samples > 1 && impl_->bindTarget(drawWidth, drawHeight);
    // Needed after a failed attempt as well, since deleting a bound framebuffer leaves the default
    // one bound.
    if (!multisampled) glBindFramebuffer(GL_FRAMEBUFFER, resolveTo);
    glViewport(0, 0, drawWidth, drawHeight);
    // World triangles wind so their outward cross product faces the viewer; the view's
    // handedness flip makes that clockwise on screen.
    glFrontFace(GL_CW);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    auto& cams = impl_->cameras;
    cams.clear();
    for (Camera* c : engine.render().cameras.items())
        if (c->isActiveAndEnabled()) cams.push_back(c);
    // Lower depths draw first and equal ones keep the order in which they were enabled.
    std::stable_sort(cams.begin(), cams.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    if (cams.empty()) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // What a camera that paints the whole screen covers is not worth drawing.
    size_t first = 0;
    // Finds the last camera that clears. Of A (clears), B, C (clears) and D, only C and D draw. If
    // none clears, all draw, and the first still clears the screen because drawCamera() is told it
    // is the first.
    for (size_t i = 0; i < cams.size(); ++i)
        if (cams[i]->clearScreen) first = i;
    cams.erase(cams.begin(), cams.begin() + long(first));
    for (size_t i = 0; i < cams.size(); ++i)
        impl_->drawCamera(engine, *cams[i], i == 0);
    stats_.cameras = int(cams.size());
    // Averages the samples into single pixels. GL requires equal sizes for a multisampled copy, so
    // scaling up has to be a separate step after it.
    if (multisampled) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->msFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveTo);
        glBlitFramebuffer(0, 0, drawWidth, drawHeight, 0, 0, drawWidth, drawHeight, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    if (scaled) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->lowFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(target));
        // Linear filtering smooths the enlargement. Only colour is copied, so depth from the 3D
        // picture does not reach the caller's framebuffer this way.
        glBlitFramebuffer(0, 0, drawWidth, drawHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
    // Leaves the caller's framebuffer bound for reading and drawing at full size, so readPixels()
    // can follow directly.
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(target));
    glViewport(0, 0, width, height);
}

// Returns four bytes per pixel, top row first, from the framebuffer bound for reading.
std::vector<uint8_t> GlRenderer::readPixels(int width, int height) {
    std::vector<uint8_t> px(size_t(width) * size_t(height) * 4);
    // Rows then follow each other without padding, whatever alignment was set before, as the
    // buffer size assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // GL's rows run bottom to top; images run top to bottom.
    const size_t row = size_t(width) * 4;
    std::vector<uint8_t> tmp(row);
    // Swaps rows from the outside in. With a height of 5, rows 0 and 4 and rows 1 and 3 change
    // places, and the middle row stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = px.data() + size_t(y) * row;
        uint8_t* b = px.data() + size_t(height - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    return px;
}

// Must run while the finished picture is in the bound framebuffer. The error text is set only when
// writing fails.
bool GlRenderer::saveScreenshot(const std::string& path, int width, int height, std::string& error) {
    std::vector<uint8_t> px = readPixels(width, height);
    // The picture is opaque whatever the blending left in the alpha channel.
    for (size_t i = 3; i < px.size(); i += 4)
        px[i] = 255;
    if (Status written = writePng(path, width, height, px, "screenshot"); !written) {
        error = written.error();
        return false;
    }
    return true;
}

} // namespace topbin
