// The render data that exists without a GPU: renderer bounds, procedural meshes, camera rays,
// shared materials read from scene files, and trails.

#include "engine/Engine.h"
#include "engine/core/FieldJson.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/SceneLoader.h"

#include "../support/MeshChecks.h"
#include "../support/Take.h"

#include "engine/render/CoveredCells.h"
#include "engine/render/DrawOrder.h"
#include "engine/render/MipChain.h"
#include "engine/render/ScreenCells.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace topbin {
namespace {

// Compares component by component, so a failure names the axis that is off. The checks are
// non-fatal and report a line in this helper, so looping callers add a SCOPED_TRACE to say which
// case failed.
void expectVec(const Vec3& got, const Vec3& want, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

// GoogleTest builds a new fixture for each TEST_F, so every test here starts with its own Engine
// and no objects, cameras or materials carry over between them.
class RenderDataTest : public ::testing::Test {
protected:
    Engine engine; // 540 x 960, portrait
};

// ---- bounds ----

TEST_F(RenderDataTest, MeshRendererBoundsFollowTheTransform) {
    // The parent's values are set in world space and the child's in local space; center and
    // extents are the expected world-space box.
    struct Case {
        const char* name;
        Vec3 parentPos, parentEuler, parentScale;
        Vec3 pos, euler, scale;
        Vec3 center, extents;
    };
    // A box of size (2, 1, 1): local extents (1, 0.5, 0.5).
    const Case cases[] = {
        {"identity",
         {0, 0, 0},
         {0, 0, 0},
         {1, 1, 1},
         {0, 0, 0},
         {0, 0, 0},
         {1, 1, 1},
         {0, 0, 0},
         {1, 0.5f, 0.5f}},
        {"scaled, then turned 90 about y",
         {0, 0, 0},
         {0, 0, 0},
         {1, 1, 1},
         {3, 1, -2},
         {0, 90, 0},
         {1, 2, 3},
         {3, 1, -2},
         {1.5f, 1, 1}},
        {"turned 45 about y",
         {0, 0, 0},
         {0, 0, 0},
         {1, 1, 1},
         {0, 0, 0},
         {0, 45, 0},
         {1, 1, 1},
         {0, 0, 0},
         {1.06066f, 0.5f, 1.06066f}},
        {"child of a turned, scaled parent",
         {0, 0, 10},
         {0, 90, 0},
         {2, 2, 2},
         {1, 0, 0},
         {0, 0, 0},
         {1, 1, 1},
         {0, 0, 8},
         {1, 1, 2}},
    };
    // Trace of the last case: the parent doubles the child's offset (1, 0, 0) to 2, and its 90
    // degree yaw turns local +x to world -z, giving z = 10 - 2 = 8. The extents double to (2, 1,
    // 1) and the turn swaps x and z: (1, 1, 2). At 45 degrees the x extent is (1 + 0.5) * 0.70711
    // = 1.06066.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& parent = engine.createObject("Parent");
        parent.transform().setPosition(c.parentPos);
        parent.transform().setEulerAngles(c.parentEuler);
        parent.transform().setLocalScale(c.parentScale);
        // Each case reuses the same two names, which does no harm because the objects are reached
        // through these references and not looked up by name.
        SceneObject& o = engine.createObject("Box", &parent.transform());
        o.transform().setLocalPosition(c.pos);
        o.transform().setLocalEulerAngles(c.euler);
        o.transform().setLocalScale(c.scale);
        auto& r = o.addComponent<MeshRenderer>();
        r.size = {2, 1, 1};
        Bounds b = r.bounds();
        expectVec(b.center, c.center);
        expectVec(b.extents, c.extents);
        engine.destroy(parent);
    }
}

TEST_F(RenderDataTest, ProceduralMeshesAreClosedOutwardAndTight) {
    struct Case {
        const char* name;
        MeshShape shape;
        // For a convex shape around the origin, an outward normal has a positive dot product with
        // the triangle's centroid. The plane and quad contain the origin, so their dot product is
        // zero and the test cannot apply to them.
        bool solid; // convex about the origin
        Vec3 extents;
    };
    // A shape lists kind, size, radius and height. The capsule's height includes its caps, so
    // height 2 gives a half height of 1; below twice the radius it becomes a sphere, so 0.6 with
    // radius 0.5 still reaches 0.5. The 9s sit on the axis that a plane (y) or quad (z) ignores.
    const Case cases[] = {
        {"box", {MeshKind::Box, {2, 1, 3}, 0, 0}, true, {1, 0.5f, 1.5f}},
        {"sphere", {MeshKind::Sphere, {1, 1, 1}, 0.7f, 0}, true, {0.7f, 0.7f, 0.7f}},
        {"cylinder", {MeshKind::Cylinder, {1, 1, 1}, 0.5f, 3}, true, {0.5f, 1.5f, 0.5f}},
        {"capsule", {MeshKind::Capsule, {1, 1, 1}, 0.4f, 2}, true, {0.4f, 1, 0.4f}},
        {"capsule shorter than its width",
         {MeshKind::Capsule, {1, 1, 1}, 0.5f, 0.6f},
         true,
         {0.5f, 0.5f, 0.5f}},
        {"plane", {MeshKind::Plane, {4, 9, 6}, 0, 0}, false, {2, 0, 3}},
        {"quad", {MeshKind::Quad, {2, 3, 9}, 0, 0}, false, {1, 1.5f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mesh = Mesh::get(engine.assets(), c.shape);
        // Compares pointers, not contents: asking twice for an equal shape must return the same
        // mesh object while the first is still held.
        EXPECT_EQ(mesh, Mesh::get(engine.assets(), c.shape)) << "shared";
        const auto& v = mesh->vertices;
        // These are fatal because the loops below index normals and uv by vertex number, and a
        // short array would be read past its end.
        ASSERT_EQ(v.size(), mesh->normals.size());
        ASSERT_EQ(v.size(), mesh->uv.size());
        ASSERT_EQ(mesh->indices.size() % 3, 0u);
        ASSERT_FALSE(mesh->indices.empty());
        expectVec(mesh->bounds.extents, c.extents);
        // The bounds worked out from the shape alone must agree with those stored in the built
        // mesh.
        expectVec(Mesh::localBounds(c.shape).extents, c.extents);

        // Starting from inverted extremes makes the first vertex replace both corners, so the
        // result is the true box of the vertices.
        Vec3 lo(1e9f), hi(-1e9f);
        for (size_t i = 0; i < v.size(); ++i) {
            lo = glm::min(lo, v[i]);
            hi = glm::max(hi, v[i]);
            EXPECT_NEAR(glm::length(mesh->normals[i]), 1, 1e-5f);
            EXPECT_TRUE(mesh->uv[i].x >= 0 && mesh->uv[i].x <= 1 && mesh->uv[i].y >= 0 && mesh->uv[i].y <= 1);
        }
        // Shows that the stored bounds are tight: some vertex touches each face of the box, and
        // the box is centred on the origin.
        expectVec(lo, -c.extents, 1e-5f);
        expectVec(hi, c.extents, 1e-5f);

        // The callback decides whether a triangle's normal is acceptable. For the flat shapes it
        // accepts every direction, which leaves just the degenerate triangles to be counted.
        int wrong = test::badTriangles(
            *mesh, [&](Vec3 n, Vec3 centroid) { return !c.solid || glm::dot(n, centroid) > 0; });
        EXPECT_EQ(wrong, 0) << "degenerate or inward triangles";
    }
}

// ---- camera ----

TEST_F(RenderDataTest, ScreenCornersMapToTheFrustumEdges) {
    // Field of view 40 on a 540 x 960 portrait screen: half-height tan 20 = 0.36397, half-width
    // 0.36397 * 0.5625 = 0.20473 at one metre; normalised (0.188922, 0.335861, 0.922771).
    const float x = 0.188922f, y = 0.335861f, z = 0.922771f;
    struct Case {
        Vec3 pixel;
        Vec3 local;
    };
    // Pixel y grows upwards: (0, 0) is the bottom left corner and maps to -x, -y. The screen's
    // middle pixel looks straight along forward.
    const Case corners[] = {{{0, 0, 0}, {-x, -y, z}},
                            {{540, 0, 0}, {x, -y, z}},
                            {{0, 960, 0}, {-x, y, z}},
                            {{540, 960, 0}, {x, y, z}},
                            {{270, 480, 0}, {0, 0, 1}}};
    SceneObject& o = engine.createObject("Cam");
    Camera& cam = o.addComponent<Camera>();
    cam.fieldOfView = 40;
    // The second pass moves and turns the camera, which catches a mapping that leaves out the
    // camera's position or rotation and would still pass at the origin.
    for (bool turned : {false, true}) {
        SCOPED_TRACE(turned ? "at (1, 2, 3), yawed 90" : "at the origin, unturned");
        o.transform().setPosition(turned ? Vec3(1, 2, 3) : Vec3(0));
        o.transform().setEulerAngles(turned ? Vec3(0, 90, 0) : Vec3(0));
        for (const Case& c : corners) {
            Ray r = cam.screenPointToRay(c.pixel);
            // Yawed 90: local forward is world +x, local right is world -z.
            Vec3 want = turned ? Vec3(c.local.z, c.local.y, -c.local.x) : c.local;
            expectVec(r.direction, want);
            // The ray starts on the near plane.
            EXPECT_NEAR(glm::dot(r.origin - o.transform().position(), o.transform().forward()), 0.3f, 1e-5f);
            // And maps back to its pixel, at its distance in front of the camera.
            Vec3 far = r.at(7);
            // The z that comes back is depth along the camera's forward axis, not distance along
            // the ray. For a corner pixel the point 7 m along the ray has depth 0.3 + 7 * 0.922771
            // = 6.7594.
            Vec3 s = cam.worldToScreenPoint(far);
            EXPECT_NEAR(s.x, c.pixel.x, 0.01f);
            EXPECT_NEAR(s.y, c.pixel.y, 0.01f);
            EXPECT_NEAR(s.z, glm::dot(far - o.transform().position(), o.transform().forward()), 1e-4f);
            // Feeding the pixel and that depth back in must give the starting point, so the two
            // conversions are inverses. The tolerance is wider because rounding from both adds up.
            expectVec(cam.screenToWorldPoint({c.pixel.x, c.pixel.y, s.z}), far, 1e-3f);
        }
    }
}

// Without perspective the direction is the same for every pixel and it is the origin that moves
// across the screen, so this test checks both at two opposite corners.
TEST_F(RenderDataTest, OrthographicRaysAreParallel) {
    SceneObject& o = engine.createObject("Cam");
    o.transform().setPosition({0, 10, 0});
    o.transform().setEulerAngles({90, 0, 0}); // looking straight down
    Camera& cam = o.addComponent<Camera>();
    cam.orthographic = true;
    // This is half the visible height in metres; the width follows from the screen's 540 / 960 =
    // 0.5625 aspect.
    cam.orthographicSize = 5;
    Ray a = cam.screenPointToRay({0, 0, 0});
    Ray b = cam.screenPointToRay({540, 960, 0});
    expectVec(a.direction, {0, -1, 0});
    expectVec(b.direction, {0, -1, 0});
    // Pitched down 90: local up is world +z. Half height 5 m, half width 5 * 0.5625.
    expectVec(a.origin, {-2.8125f, 9.7f, -5});
    // The y of 9.7 is the camera's height of 10 less the 0.3 m to the near plane, where
    // orthographic rays start too.
    expectVec(b.origin, {2.8125f, 9.7f, 5});
}

// The camera list is in order of enabling, so the main camera depends on when each one was last
// enabled and not on when it was created.
TEST_F(RenderDataTest, MainCameraIsTheFirstEnabledTaggedOne) {
    auto make = [&](const char* name, bool tagged) -> Camera& {
        SceneObject& o = engine.createObject(name);
        // The tag is set before the camera is added, so the camera already carries it when it
        // enters the list.
        if (tagged) o.setTag("MainCamera");
        return o.addComponent<Camera>();
    };
    make("Untagged", false);
    Camera& b = make("B", true);
    b.setEnabled(false);
    // The untagged camera is enabled at this point, but it must not stand in when no tagged one is
    // available.
    EXPECT_EQ(engine.render().mainCamera(), nullptr);
    Camera& c = make("C", true);
    EXPECT_EQ(engine.render().mainCamera(), &c);
    // Enabling B again puts it behind C, although B was created first.
    b.setEnabled(true);
    EXPECT_EQ(engine.render().mainCamera(), &c) << "C was enabled first";
    c.setEnabled(false);
    EXPECT_EQ(engine.render().mainCamera(), &b);
    b.gameObject().setActive(false);
    EXPECT_EQ(engine.render().mainCamera(), nullptr);
    // Just the untagged camera is left in the list: C is disabled and B's object is inactive.
    EXPECT_EQ(engine.render().cameras.items().size(), 1u);
}

// The renderer draws what its lists hold: each kind is in while it is enabled on an active
// object, and leaves on every way out (disabled, deactivated parent, destroyed).
TEST_F(RenderDataTest, TheRenderListsHoldWhatIsEnabled) {
    const RenderWorld& world = engine.render();
    // The order here must match the order of the parts below, because the loop clears expected[i]
    // for parts[i]. The lists are read afresh on each call.
    auto counts = [&] {
        return std::vector<size_t>{world.meshRenderers.items().size(), world.trails.items().size(),
                                   world.lights.items().size(), world.cameras.items().size()};
    };
    const std::vector<size_t> none{0, 0, 0, 0}, all{1, 1, 1, 1};
    SceneObject& parent = engine.createObject("Parent");
    SceneObject& o = engine.createObject("Drawn", &parent.transform());
    std::vector<Component*> parts{&o.addComponent<MeshRenderer>(), &o.addComponent<TrailRenderer>(),
                                  &o.addComponent<Light>(), &o.addComponent<Camera>()};
    EXPECT_EQ(counts(), all);
    // Disables one component at a time, which shows that each leaves its own list and does not
    // disturb the other three.
    for (size_t i = 0; i < parts.size(); ++i) {
        SCOPED_TRACE(i);
        parts[i]->setEnabled(false);
        std::vector<size_t> expected = all;
        expected[i] = 0;
        EXPECT_EQ(counts(), expected);
        parts[i]->setEnabled(true);
        EXPECT_EQ(counts(), all) << "back once, not twice";
    }
    // The components themselves stay enabled while an ancestor is inactive, which is why
    // reactivating the parent alone brings all four back.
    parent.setActive(false);
    EXPECT_EQ(counts(), none);
    parent.setActive(true);
    EXPECT_EQ(counts(), all);
    engine.destroy(parent);
    // A frame runs before the lists are read, so the check does not depend on whether destroy
    // removes the objects at once or at the end of a frame.
    engine.frame(1.0 / 60.0);
    EXPECT_EQ(counts(), none);
}

// ---- materials ----

constexpr const char* kTwoRenderers = R"({
  "materials": {
    "MarkerCenter": { "shader": "Transparent/Diffuse", "color": [1, 0.5, 0.25],
                      "texture": "Marker/center", "colors": { "_TintColor": [1, 1, 1, 0.5] } },
    "Plain": {}
  },
  "objects": [
    { "name": "A", "components": [ { "type": "MeshRenderer", "mesh": "quad", "materials": ["MarkerCenter"] } ] },
    { "name": "B", "components": [ { "type": "MeshRenderer", "materials": ["Plain", "MarkerCenter"] } ] }
  ]
})";

TEST_F(RenderDataTest, SceneMaterialsAreSharedByName) {
    LoadResult r = loadSceneText(engine.assets(), kTwoRenderers, "two.json");
    // Fatal, because the result's roots are read on the next line and exist only after a
    // successful load.
    ASSERT_TRUE(r.ok()) << r.error();
    // The loaded objects must be handed to the engine before find can reach them by name.
    engine.adopt(r->roots);
    auto& a = *engine.find("A")->getComponent<MeshRenderer>();
    auto& b = *engine.find("B")->getComponent<MeshRenderer>();
    EXPECT_EQ(a.mesh, MeshKind::Quad);
    Material& m = a.sharedMaterial();
    // Addresses are compared to show that A's first slot, B's second slot and the library entry
    // are one object, not equal copies.
    EXPECT_EQ(&m, b.sharedMaterials().at(1).get());
    EXPECT_EQ(&m, MaterialLibrary::get(engine.assets(), "MarkerCenter").get());
    EXPECT_EQ(m.shader(), "Transparent/Diffuse");
    EXPECT_TRUE(m.transparent());
    // The scene gives three numbers, so alpha falls back to 1.
    EXPECT_EQ(m.color, (Color{1, 0.5f, 0.25f, 1}));
    ASSERT_TRUE(m.mainTexture);
    EXPECT_EQ(m.mainTexture->path(), "Marker/center");
    EXPECT_EQ(m.getColor("_TintColor").a, 0.5f);
    // The "Plain" material is an empty object, so this reads the default shader.
    EXPECT_EQ(b.sharedMaterial().shader(), "Diffuse");
    EXPECT_EQ(b.sharedMaterial().getColor("_TintColor"), Color{}) << "never set: white";

    // A change through one renderer shows through the other; an own copy changes one only.
    Color c = m.getColor("_TintColor");
    c.a = 0.2f;
    // getColor's result was changed in a local copy; nothing reaches the material until this call
    // stores it.
    m.setColor("_TintColor", c);
    EXPECT_EQ(b.sharedMaterials()[1]->getColor("_TintColor").a, 0.2f);
    // Asking for the renderer's own material gives A a private copy in place of the shared one.
    // Later calls return that same copy, so edits made through it add up and never reach B.
    Material& own = a.material();
    // Setting "_Color" is the same as writing the color field, so B's color is the value that
    // would change if the copy were still shared.
    own.setColor("_Color", {0, 0, 0, 1});
    EXPECT_EQ(&own, &a.material()) << "made once";
    EXPECT_EQ(b.sharedMaterials()[1]->color, (Color{1, 0.5f, 0.25f, 1}));
    EXPECT_NE(&own, MaterialLibrary::get(engine.assets(), "MarkerCenter").get());

    // Echo is turned off so that the expected message stays out of the test output. Nothing before
    // it is turned on again is a fatal assertion, so a failure cannot leave it off for later
    // tests.
    Log::setEcho(false);
    Log::beginCapture();
    // An unknown shader name is refused with one log line, and the material goes on with the
    // shader it had.
    EXPECT_FALSE(m.setShader("Toon/Outline"));
    auto lines = Log::endCapture();
    Log::setEcho(true);
    EXPECT_EQ(lines, std::vector<std::string>{"material 'MarkerCenter': unknown shader 'Toon/Outline'"});
    EXPECT_EQ(m.shader(), "Transparent/Diffuse");
}

TEST_F(RenderDataTest, BadMaterialsAreOneLineErrorsAndChangeNothing) {
    std::string error;
    // The shader chosen here is not the default, so a failed definition that reset the material to
    // defaults would show at the end of the test.
    ASSERT_TRUE(take(
        MaterialLibrary::define(engine.assets(), "Keep", JsonIn(Json::parse(R"({"shader": "Unlit/Tint"})"))),
        error))
        << error;
    auto kept = MaterialLibrary::get(engine.assets(), "Keep");
    // The message is the beginning of the expected error, not necessarily the whole of it.
    struct Case {
        const char* definition;
        const char* message;
    };
    const Case cases[] = {
        {R"({"shader": "Toon"})", "\"shader\" must be one of Diffuse, Transparent/Diffuse, Unlit/Tint"},
        {R"({"color": [1, 1]})", "\"color\" must be an array of 3 or 4 numbers (r, g, b[, a])"},
        {R"({"color": "red"})", "\"color\" must be an array of 3 or 4 numbers (r, g, b[, a])"},
        {R"({"colors": {"_TintColor": [1, 1, "x"]}})",
         "colour \"_TintColor\" must be an array of 3 or 4 numbers"},
        {R"({"colors": [1, 1, 1]})", "\"colors\" must be an object of property names to colours"},
        {R"({"texture": 3})", "\"texture\" must be a texture path or null"},
        {R"({"colour": [1, 1, 1]})", "unknown key \"colour\" in material 'Keep'"},
        {R"([1, 2])", "material 'Keep' must be a JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.definition);
        EXPECT_FALSE(
            take(MaterialLibrary::define(engine.assets(), "Keep", JsonIn(Json::parse(c.definition))), error));
        // Calling rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
        // The library must still hand out the same object after each failure. The shader check
        // after the loop adds that the object was not altered in place.
        EXPECT_EQ(MaterialLibrary::get(engine.assets(), "Keep"), kept);
    }
    EXPECT_EQ(kept->shader(), "Unlit/Tint");
}

// A misspelt material name stops the load instead of falling back to a default, and the error has
// to name both the material and the field that holds it.
TEST_F(RenderDataTest, SceneNamingAnUnknownMaterialFailsToLoad) {
    LoadResult r = loadSceneText(
        engine.assets(),
        R"({"objects": [{"name": "A", "components": [{"type": "MeshRenderer", "materials": ["Nope"]}]}]})",
        "bad.json");
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error().find("unknown material 'Nope'"), std::string::npos) << r.error();
    EXPECT_NE(r.error().find("materials"), std::string::npos) << "names the field: " << r.error();
}

// ---- trail ----

TEST_F(RenderDataTest, TrailKeepsTheLastSecondsOfPathAndClearsAtTimeZero) {
    SceneObject& o = engine.createObject("Ball");
    auto& trail = o.addComponent<TrailRenderer>();
    trail.time = 0.5f;
    trail.minVertexDistance = 0.1f;
    const double dt = 0.05;
    // The trail gets its first frame while the ball is still at z = 0, before any of the timed
    // steps.
    engine.frame(dt); // start
    // Each step moves 0.2 m, above the 0.1 m minimum, so each frame adds a point. After step 20
    // the newest is at 4.0 and the tenth newest at 4.0 - 9 * 0.2 = 2.2.
    for (int i = 1; i <= 20; ++i) {
        o.transform().setPosition({0, 0, 0.2f * float(i)});
        engine.frame(dt);
    }
    // 0.5 s at 0.05 s a frame: the ten newest points (0.45 s old at most).
    EXPECT_EQ(trail.positionCount(), 10);
    EXPECT_NEAR(trail.points().back().position.z, 4.0f, 1e-5f);
    EXPECT_NEAR(trail.points().front().position.z, 2.2f, 1e-5f);
    Bounds b = trail.bounds();
    EXPECT_NEAR(b.min().z, 2.2f - 0.5f, 1e-4f) << "padded by half the widest width";

    o.transform().setPosition({0, 0, 4.05f}); // closer than minVertexDistance
    engine.frame(dt);
    // The ball is now 0.05 m from the last point, less than the minimum, so the path still ends at
    // 4.0.
    EXPECT_NEAR(trail.points().back().position.z, 4.0f, 1e-5f);

    // Setting the time does nothing by itself; the points go when the next frame runs.
    trail.time = 0;
    engine.frame(dt);
    EXPECT_EQ(trail.positionCount(), 0);
    o.transform().setPosition({0, 0, 9});
    engine.frame(dt);
    EXPECT_EQ(trail.positionCount(), 0) << "nothing while the time is 0";
    trail.time = 1;
    engine.frame(dt);
    // The trail starts again from where the ball is now, with no segment reaching back to the path
    // it had before the clear.
    EXPECT_EQ(trail.positionCount(), 1);
}

TEST(MipChainTest, EachLevelHalvesTheSizeAndAveragesTheBlockAbove) {
    // A pixel's red channel is its column, green its row, blue 100, alpha 255 - 10 * column.
    auto image = [](int w, int h) {
        ImageData im{w, h, std::vector<uint8_t>(size_t(w * h * 4)), false};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = &im.pixels[size_t((y * w + x) * 4)];
                // The values wrap in a byte from column 26 on, which the 1088-wide image reaches.
                // That is harmless here, as the red check reads the average of columns 2 and 3.
                p[0] = uint8_t(x * 10), p[1] = uint8_t(y * 10), p[2] = 100, p[3] = uint8_t(255 - 10 * x);
            }
        return im;
    };
    struct Case {
        int w, h, levels; ///< levels below the first, down to 1x1
        int w1, h1;       ///< the next level's size
        int red11;        ///< the next level's red at (1, 1), or -1 when it has no such pixel
    };
    // In the largest case the width decides the count: 1088 takes ten halvings to reach 1 (544,
    // 272, 136, 68, 34, 17, 8, 4, 2, 1), while the height gets there in nine and then stays at 1.
    const Case cases[] = {
        {4, 4, 2, 2, 2, 25},                                // (20 + 30 + 20 + 30) / 4
        {5, 3, 2, 2, 1, -1},                                // odd sizes round down
        {3, 5, 2, 1, 2, -1},           {1, 7, 2, 1, 3, -1}, // a column stays one wide
        {1088, 840, 10, 544, 420, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        ImageData level = nextMipLevel(image(c.w, c.h));
        EXPECT_EQ(level.width, c.w1);
        EXPECT_EQ(level.height, c.h1);
        ASSERT_EQ(level.pixels.size(), size_t(c.w1 * c.h1 * 4));
        if (c.red11 >= 0) {
            // The pixel at (1, 1) is one full row plus one pixel in, hence w1 + 1, times four
            // bytes per pixel.
            EXPECT_EQ(level.pixels[size_t((c.w1 + 1) * 4)], c.red11);
        }
        EXPECT_EQ(level.pixels[2], 100) << "a flat channel stays flat";
        // Starts at 1 because the level made above already counts as the first below the full
        // image.
        int levels = 1;
        // Goes on until both sides are 1, so a 1x7 image still gets its two levels, 1x3 and 1x1.
        while (level.width > 1 || level.height > 1) {
            level = nextMipLevel(level);
            ++levels;
        }
        EXPECT_EQ(levels, c.levels);
        EXPECT_EQ(level.pixels.size(), 4u);
    }
    // An odd height drops its last row: a 2x5 image's second level pixel is rows 2 and 3.
    ImageData odd = nextMipLevel(image(2, 5));
    ASSERT_EQ(odd.height, 2);
    // Byte 5 is the second pixel's green: (20 + 20 + 30 + 30) / 4 = 25. Averaging rows 3 and 4
    // instead would give 35.
    EXPECT_EQ(odd.pixels[size_t(1 * 4 + 1)], 25) << "rows 2 and 3";
}

TEST(CoveredCellsTest, ABlendedPlaneKeepsTheCellsWhereItsTextureShowsWrappingAndFlipped) {
    // An 8x8 texture clear but for the texels listed; a plane cut into 4x4 cells, each two
    // texels wide, widened by one texel for the bilinear footprint (and by the margin).
    Engine engine;
    MeshShape plane;
    plane.kind = MeshKind::Plane;
    plane.size = Vec3(4, 0, 4);
    // This pointer keeps the mesh alive for as long as the reference below is used.
    const std::shared_ptr<const Mesh> held = Mesh::get(engine.assets(), plane);
    const Mesh& flat = *held;
    auto image = [](std::initializer_list<std::pair<int, int>> shown) {
        // Every texel starts with alpha 0 and the listed ones get alpha 1 out of 255, so the
        // faintest non-zero alpha already has to count as showing.
        ImageData im{8, 8, std::vector<uint8_t>(8 * 8 * 4, 0), false};
        for (auto [x, y] : shown)
            im.pixels[size_t((y * 8 + x) * 4 + 3)] = 1;
        return im;
    };
    struct Case {
        const char* what;
        ImageData image;
        // Scale in x and y, then offset in z and w: {1, -1, 0, 1} turns v into 1 - v.
        Vec4 uvTransform;
        int margin;
        std::vector<std::pair<int, int>> cells; ///< (column, row) of the kept cells, by uv
    };
    // Trace for texel (1, 1): column 0 spans texels 0 to 1, widened to -1 to 2, and column 1 spans
    // 2 to 3, widened to 1 to 4, so both contain texel 1; rows work alike. For texel column 7, the
    // widened column 0 starts at -1, which wraps to 7. A margin of 2 widens each side by 3 texels,
    // so texel 4 falls in every cell.
    const Case cases[] = {
        {"one texel", image({{1, 1}}), {1, 1, 0, 0}, 0, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        {"the last column wraps onto the first",
         image({{7, 4}}),
         {1, 1, 0, 0},
         0,
         {{0, 1}, {3, 1}, {0, 2}, {3, 2}}},
        {"flipped upside down", image({{1, 1}}), {1, -1, 0, 1}, 0, {{0, 2}, {1, 2}, {0, 3}, {1, 3}}},
        {"a margin keeps the neighbours",
         image({{4, 4}}),
         {1, 1, 0, 0},
         2,
         {{0, 0},
          {1, 0},
          {2, 0},
          {3, 0},
          {0, 1},
          {1, 1},
          {2, 1},
          {3, 1},
          {0, 2},
          {1, 2},
          {2, 2},
          {3, 2},
          {0, 3},
          {1, 3},
          {2, 3},
          {3, 3}}},
        {"all clear: nothing left to draw", image({}), {1, 1, 0, 0}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<Mesh> cut = coveredCells(flat, c.image, c.uvTransform, 4, c.margin);
        // Two results must be kept apart: no mesh at all means that every cell stays and the
        // original can be drawn, while a mesh with no triangles means that nothing shows.
        if (c.cells.size() == 16) {
            EXPECT_FALSE(cut) << "nothing to cut";
            continue;
        }
        ASSERT_TRUE(cut);
        // Each kept cell is a separate quad with four vertices of its own, which is what lets the
        // loop below step through the vertices in fours.
        ASSERT_EQ(cut->indices.size(), c.cells.size() * 6);
        ASSERT_EQ(cut->vertices.size(), c.cells.size() * 4);
        std::vector<std::pair<int, int>> kept;
        for (size_t v = 0; v < cut->uv.size(); v += 4) {
            // Vertices 0 and 2 of a quad are opposite corners, so their average is the cell's
            // centre and truncation is not upset by rounding at the edges. Cell (3, 1) has its
            // centre at (0.875, 0.375), times 4 is (3.5, 1.5), cut to (3, 1).
            const Vec2 mid = (cut->uv[v] + cut->uv[v + 2]) * 0.5f;
            kept.emplace_back(int(mid.x * 4), int(mid.y * 4));
            // Where the uv is, the position is the plane's: x = -2 + 4u, z = -2 + 4v.
            EXPECT_NEAR(cut->vertices[v].x, -2 + 4 * cut->uv[v].x, 1e-5f);
            EXPECT_NEAR(cut->vertices[v].z, -2 + 4 * cut->uv[v].y, 1e-5f);
            EXPECT_EQ(cut->normals[v], Vec3(0, 1, 0));
        }
        // Sorted by row, then column, to match the expected lists, so the test does not tie the
        // code to an order of emitting cells.
        std::sort(kept.begin(), kept.end(),
                  [](auto a, auto b) { return std::pair(a.second, a.first) < std::pair(b.second, b.first); });
        EXPECT_EQ(kept, c.cells);
        // Same winding as the whole plane: the first triangle turns the same way.
        auto turn = [](const Mesh& m) {
            // Both meshes lie flat in the xz plane, so the sign of the cross product's y tells
            // which way the triangle winds. Opposite signs would give a negative product, meaning
            // a cut plane that faces the other way.
            return glm::cross(m.vertices[m.indices[1]] - m.vertices[m.indices[0]],
                              m.vertices[m.indices[2]] - m.vertices[m.indices[0]])
                .y;
        };
        // The fully clear texture leaves no triangle to read, and indexing one would run past the
        // end.
        if (!cut->indices.empty()) {
            EXPECT_GT(turn(*cut) * turn(flat), 0);
        }
    }
    MeshShape box;
    // The image is fully clear, which for the plane gave an empty mesh; getting no mesh here shows
    // that the shape itself was turned down.
    EXPECT_FALSE(coveredCells(*Mesh::get(engine.assets(), box), image({}), {1, 1, 0, 0})) << "not a quad";
}

} // namespace
} // namespace topbin

namespace topbin {
namespace {

TEST(DrawOrderTest, NearestSurfaceOfABoxFromOutsideAndInside) {
    // Centre and half sizes, so the box spans -2 to 2, -1 to 1 and -3 to 3.
    const Bounds box{{0, 0, 0}, {2, 1, 3}};
    struct Case {
        const char* what;
        Vec3 eye;
        float want;
    };
    const Case cases[] = {
        {"above a face", {0.5f, 4, 1}, 3},
        {"off an edge", {5, 5, 0}, 5}, // 3 and 4 apart in x and y
        {"off a corner", {3, 2, 4}, std::sqrt(3.0f)},
        {"on a face", {2, 0, 0}, 0},
        {"inside, nearest the top", {0, 0.75f, 0}, 0.25f},
        {"inside at the centre: the nearest face is the half height", {0, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // From inside, the result is the positive distance to the nearest face, neither zero nor
        // negative: at y = 0.75 the top face at 1 is 0.25 away.
        EXPECT_NEAR(nearestSurfaceDistance(box, c.eye), c.want, 1e-5f);
    }
}

TEST(DrawOrderTest, WhatStandsComesFirstThenTheGroundTopDownThenWhatIsAllRound) {
    // The eye is 1.7 m up, so the pitch's top at y = 0 is nearer than the keeper, whose box starts
    // 36.7 m ahead. Sorting by distance alone would draw the pitch before him.
    const Vec3 eye{0, 1.7f, -8};
    struct Case {
        const char* what;
        Bounds box;
    };
    // In the order they must draw.
    const Case cases[] = {
        {"the kicker, 1.5 m ahead", {{0, 0.9f, -6.5f}, {0.3f, 0.9f, 0.3f}}},
        {"the keeper by the goal", {{0, 0.9f, -45}, {0.4f, 0.9f, 0.3f}}},
        {"a roof over the stand: flat but above the eye", {{0, 14, -70}, {40, 0.1f, 6}}},
        {"the far stand", {{0, 8, -75}, {60, 8, 5}}},
        // The pitch's box is nearer the eye than the kicker's, but it hides nothing standing on it.
        {"the pitch, 0.2 m thick", {{0, -0.1f, -30}, {35, 0.1f, 52}}},
        {"the wider grass under it, centred nearer", {{0, -0.05f, -10}, {200, 0, 210}}},
        {"the sky dome round the eye", {{0, 0, 0}, {400, 400, 400}}},
    };
    // Only neighbours are compared, so a failure names the exact pair that is out of order.
    for (size_t i = 0; i + 1 < std::size(cases); ++i) {
        SCOPED_TRACE(std::string(cases[i].what) + " before " + cases[i + 1].what);
        EXPECT_TRUE(opaqueOrder(cases[i].box, eye) < opaqueOrder(cases[i + 1].box, eye));
        // The reverse comparison must be false as well; two boxes with equal keys would fail the
        // line above.
        EXPECT_FALSE(opaqueOrder(cases[i + 1].box, eye) < opaqueOrder(cases[i].box, eye));
    }
}

} // namespace
} // namespace topbin

namespace topbin {
namespace {

TEST(ScreenCellsTest, MarksTheCellsABoxReachesAndNoOthers) {
    using Rect = ScreenCells::Rect;
    // With a NaN edge, ordered comparisons are false, so such a box has to be turned away
    // explicitly or by the way the test for emptiness is written.
    const float nan = std::nanf("");
    struct Case {
        const char* what;
        float x0, y0, x1, y1;
        std::vector<Rect> want; // a 50 x 40 picture in cells of 16: the last column 2, the last row 8 wide
    };
    // Trace of the box one pixel over: x from 15.5 to 32 touches columns 0 and 1 but not the one
    // starting at 32, and y up to 32.5 reaches the last row, which ends at 40. The result is x 0
    // to 32 and y 16 to 40.
    const Case cases[] = {
        {"inside one cell", 3, 3, 5, 9, {{0, 0, 16, 16}}},
        {"edges on the cell lines reach no neighbour", 16, 16, 32, 32, {{16, 16, 16, 16}}},
        {"one pixel over the line", 15.5f, 16, 32, 32.5f, {{0, 16, 32, 24}}},
        {"cut by the picture, into its short last cells", 40, -5, 80, 90, {{32, 0, 18, 40}}},
        {"empty", 10, 10, 10, 20, {}},
        {"inverted", 20, 10, 10, 20, {}},
        {"not a number", nan, 0, 10, 10, {}},
        {"left of the picture", -30, 0, -1, 10, {}},
        {"below the picture", 0, 41, 10, 60, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new grid for each case, since marks add up within one.
        ScreenCells cells(50, 40, 16);
        cells.mark(c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(cells.rectangles(), c.want);
        EXPECT_EQ(cells.any(), !c.want.empty());
    }
}

TEST(ScreenCellsTest, RectanglesCoverEachMarkedCellOnceAndMergeEqualRuns) {
    // Cells of 10 on a 60 x 50 picture, marked (#) as below: the first two rows' equal runs merge.
    const char* rows[] = {
        "##.##.", "##.##.", "#####.", "......", ".....#",
    };
    ScreenCells cells(60, 50, 10);
    // Each box stays 2 pixels inside its cell, so it marks that cell and cannot touch a neighbour.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            if (rows[y][x] == '#')
                cells.mark(float(x * 10 + 2), float(y * 10 + 2), float(x * 10 + 8), float(y * 10 + 8));
    const std::vector<ScreenCells::Rect> rects = cells.rectangles();
    // The run in the third row, columns 0 to 4, matches neither run above it, so it becomes a
    // rectangle of its own. The comparison also fixes the order: top to bottom, then left to
    // right.
    const std::vector<ScreenCells::Rect> want = {
        {0, 0, 20, 20}, {30, 0, 20, 20}, {0, 20, 50, 10}, {50, 40, 10, 10}};
    EXPECT_EQ(rects, want);
    // Counting how often each cell is covered finds gaps (0) and overlaps (2 or more) without
    // relying on the way the runs were merged.
    int covered[5][6] = {};
    for (const ScreenCells::Rect& r : rects)
        for (int y = r.y / 10; y < (r.y + r.height) / 10; ++y)
            for (int x = r.x / 10; x < (r.x + r.width) / 10; ++x)
                ++covered[y][x];
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(covered[y][x], rows[y][x] == '#' ? 1 : 0) << "cell " << x << ", " << y;
}

} // namespace
} // namespace topbin
