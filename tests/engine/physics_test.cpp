// Bodies, colliders, collision notices and ray casts, in small worlds built in code and stepped
// one fixed step (8 ms) per frame.

#include "engine/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace topbin {
namespace {

// Builds small scenes in code, steps them, and compares where bodies went, what rays hit and which
// collision notices arrived. The fixture makes the engine's fixed step equal to the frame time, so
// one frame is one physics step and step counts turn straight into seconds and metres. Its helpers
// put a ContactLog on the balls and boxes they make, which copies each notice on arrival, because
// tests read it many steps later. Tests move objects through their transforms and bodies through
// RigidBody, then read the results after a step, or at once where a ray or getter has to see the
// change without one.
constexpr float kStep = 0.008f;
// Also the height at which a ball's centre rests on the ground, so several expected values are
// built from it.
constexpr float kBallRadius = 0.11f;

// Keeps what every collision notice on its object said.
struct ContactLog : Component {
    // Holds copies of names and values, not pointers, so an entry stays readable after the other
    // object has moved or been destroyed.
    struct Entry {
        std::string other;
        std::string tag;
        // False when the other side is a static collider, which has no RigidBody behind it.
        bool otherHasBody = false;
        Vec3 self{0}; ///< this object's position at the notice
        Vec3 relativeVelocity{0};
        std::vector<ContactPoint> contacts;
    };
    std::vector<Entry> entries;
    // Optional hook for tests that act during the notice; left empty, nothing runs.
    std::function<void(const Collision&)> onEnter;

    // c.gameObject is the other side of the touch, while transform() is this object's own. The
    // entry is stored before the hook runs, so it is kept even if the hook destroys or disables
    // something.
    void onCollisionEnter(const Collision& c) override {
        Entry e{c.gameObject->name(), c.tag(), c.rigidbody != nullptr, transform().position(),
                c.relativeVelocity,   {}};
        for (int i = 0; i < c.contactCount; ++i)
            e.contacts.push_back(c.contact(i));
        entries.push_back(e);
        if (onEnter) onEnter(c);
    }
    static void describe(Fields&) {}
};

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ComponentRegistry::instance().add<ContactLog>("ContactLog");
        // With the same value passed to frame(), each frame runs one step; a different one would
        // break the step arithmetic in the tests.
        engine.time().setFixedDeltaTime(kStep);
    }

    // A dynamic ball. Continuous detection matters at these speeds: at 30 m/s a step covers 0.24
    // m, more than the ball's own 0.22 m width, so checking end positions alone could miss a thin
    // obstacle.
    SceneObject& makeBall(const Vec3& position, const Vec3& velocity, bool gravity = true) {
        SceneObject& o = engine.createObject("Ball");
        o.setTag("Ball");
        o.transform().setPosition(position);
        auto& sphere = o.addComponent<SphereCollider>();
        sphere.setRadius(kBallRadius);
        sphere.setBounciness(0.5f);
        auto& rb = o.addComponent<RigidBody>();
        rb.setMass(0.43f);
        rb.setContinuous(true);
        rb.setUseGravity(gravity);
        rb.setVelocity(velocity);
        o.addComponent<ContactLog>();
        return o;
    }

    // Static until a test adds a RigidBody. The position is local to the parent, if one is given,
    // and size means full edge lengths, not halves.
    SceneObject& makeBox(const std::string& name, const Vec3& position, const Vec3& size,
                         const std::string& tag = "Untagged", Transform* parent = nullptr) {
        SceneObject& o = engine.createObject(name, parent);
        o.setTag(tag);
        o.transform().setLocalPosition(position);
        o.addComponent<BoxCollider>().setSize(size);
        o.addComponent<ContactLog>();
        return o;
    }

    // The slab is 1 m thick and centred at -0.5, so its top face is the plane y = 0.
    SceneObject& makeGround() { return makeBox("Ground", {0, -0.5f, 0}, {100, 1, 100}); }

    /// Steps `n` physics steps, calling `each` after every one.
    void steps(int n, const std::function<void()>& each = {}) {
        for (int i = 0; i < n; ++i) {
            engine.frame(kStep);
            if (each) each();
        }
    }

    // Both helpers dereference the result directly, so the object must carry the component.
    static ContactLog& log(SceneObject& o) { return *o.getComponent<ContactLog>(); }
    static RigidBody& body(SceneObject& o) { return *o.getComponent<RigidBody>(); }

    Engine engine;
};

// ---- fast ball against thin obstacles ----

struct PostCase {
    float speed;   // m/s
    float lateral; // ball centre's x offset from the post's centre line, m
    float phase;   // extra start distance, so that the last step before contact ends anywhere
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PostCase; without it a failure would print the raw bytes.
void PrintTo(const PostCase& c, std::ostream* os) {
    *os << c.speed << " m/s, " << c.lateral << " m aside, " << c.phase << " m further back";
}

class BallIntoPost : public PhysicsTest, public ::testing::WithParamInterface<PostCase> {};

// Watches the path after each step, then compares the notices of both sides. The first part
// catches a ball that slips through, the second a touch that is reported twice, not at all, or
// with wrong geometry.
TEST_P(BallIntoPost, HitsOnceAndNeverTunnels) {
    const PostCase c = GetParam();
    const float half = 0.06f; // post 0.12 m thick, centred on x = 0, z = 0
    SceneObject& post = makeBox("Post", {0, 1.22f, 0}, {2 * half, 2.44f, 2 * half}, "Obstacle");
    SceneObject& ball = makeBall({c.lateral, 1.0f, -1.5f - c.phase}, {0, 0, c.speed});
    // Within 0.06 m the ball's centre meets the flat front face. Further out it strikes an edge:
    // at 0.14 m it still touches, because 0.14 is less than 0.06 + 0.11 = 0.17.
    const bool faceOn = std::abs(c.lateral) <= half;

    float front = -1e9f; // furthest the ball's front surface got
    Vec3 prev = ball.transform().position();
    steps(int(0.4f / kStep), [&] {
        Vec3 p = ball.transform().position();
        front = std::max(front, p.z + kBallRadius);
        EXPECT_FALSE(std::abs(p.x) < half && std::abs(p.z) < half)
            << "ball centre inside the post at z=" << p.z;
        // Passing the post within one step is allowed if the centre was more than 0.06 + 0.055 =
        // 0.115 m aside both before and after it, as happens to a ball deflected off an edge.
        bool besidePost =
            std::abs(p.x) > half + 0.5f * kBallRadius && std::abs(prev.x) > half + 0.5f * kBallRadius;
        EXPECT_FALSE(prev.z < -half && p.z > half && !besidePost) << "jumped through the post";
        prev = p;
    });

    // These stop the test when they fail, since the first entries are read below.
    ASSERT_EQ(log(ball).entries.size(), 1u);
    ASSERT_EQ(log(post).entries.size(), 1u);
    const auto& seen = log(ball).entries[0];
    EXPECT_EQ(seen.other, "Post");
    EXPECT_EQ(seen.tag, "Obstacle");
    EXPECT_FALSE(seen.otherHasBody);
    EXPECT_EQ(log(post).entries[0].other, "Ball");
    EXPECT_TRUE(log(post).entries[0].otherHasBody);
    ASSERT_GE(seen.contacts.size(), 1u);
    const ContactPoint& cp = seen.contacts[0];
    if (faceOn) {
        EXPECT_NEAR(cp.point.y, seen.self.y, 0.01f) << "level with the ball's centre";
        EXPECT_NEAR(cp.point.z, -half, 0.02f) << "contact on the front face";
        EXPECT_LE(std::abs(cp.point.x), half + 0.01f);
        EXPECT_LT(cp.normal.z, -0.9f) << "normal points from the post towards the ball";
        // The velocity is the other side's minus one's own, taken before the impact: 0 - 30 = -30
        // for a ball at 30 m/s.
        EXPECT_NEAR(seen.relativeVelocity.z, -c.speed, 0.5f);
        EXPECT_LT(front, -half + 0.04f) << "the ball sank into the face";
        // It bounced back, a little: the mean bounciness of ball and post is 0.25.
        float vz = body(ball).velocity().z;
        // For 30 m/s the rebound must lie between 3 and 13.5 m/s, around the 7.5 that a bounciness
        // of 0.25 gives.
        EXPECT_LT(vz, -0.1f * c.speed);
        EXPECT_GT(vz, -0.45f * c.speed);
    } else {
        // On an edge the normal turns with the offset, so just the place of the contact is
        // checked.
        EXPECT_LE(std::abs(cp.point.x), half + 0.02f) << "contact on the post's surface";
        EXPECT_LE(std::abs(cp.point.z), half + 0.02f);
    }
    // The post's own notice mirrors the ball's: same point, opposite normal.
    const ContactPoint& other = log(post).entries[0].contacts.at(0);
    EXPECT_NEAR(glm::distance(other.point, cp.point), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::dot(other.normal, cp.normal), -1.0f, 1e-4f);
}

// The speeds cover 0.096, 0.24 and 0.36 m per step against a post 0.12 m thick, so the faster
// balls could step right over it. The offsets mix face hits with edge hits on both sides.
INSTANTIATE_TEST_SUITE_P(SpeedsOffsetsAndPhases, BallIntoPost,
                         ::testing::Values(PostCase{12, 0, 0}, PostCase{12, 0.05f, 0.07f},
                                           PostCase{12, 0.14f, 0.16f}, PostCase{30, 0, 0},
                                           PostCase{30, 0, 0.07f}, PostCase{30, 0, 0.16f},
                                           PostCase{30, 0.05f, 0}, PostCase{30, -0.05f, 0.12f},
                                           PostCase{30, 0.14f, 0.05f}, PostCase{30, -0.16f, 0.2f},
                                           PostCase{45, 0, 0.11f}, PostCase{45, 0.04f, 0.23f},
                                           PostCase{45, -0.15f, 0.03f}),
                         [](const ::testing::TestParamInfo<PostCase>& i) {
                             // Test names may hold letters, digits and underscores, so the sign is
                             // spelled out, and rounding keeps 0.07 from becoming 6. An offset of
                             // -0.05 and a phase of 0.12 at 30 m/s give v30_xminus5cm_phase12cm.
                             auto cm = [](float m) {
                                 int v = int(std::lround(m * 100));
                                 return (v < 0 ? "minus" : "") + std::to_string(std::abs(v)) + "cm";
                             };
                             return "v" + std::to_string(int(i.param.speed)) + "_x" + cm(i.param.lateral) +
                                    "_phase" + cm(i.param.phase);
                         });

TEST_F(PhysicsTest, FastBallNeverPassesTheNet) {
    // The back net: a thin box 1 m behind the start of the last stretch, at several phases.
    for (float phase : {0.0f, 0.05f, 0.1f, 0.17f, 0.22f}) {
        SceneObject& net = makeBox("Net", {0, 1, 1}, {3, 2, 0.04f}, "Net");
        // The ball arrives after 0.06 to 0.07 s at a height of about 1.2 m, well within the net's
        // 0 to 2 m.
        SceneObject& ball = makeBall({0.3f, 1, -1 - phase}, {0, 4, 30});
        float furthest = -1e9f;
        steps(int(0.5f / kStep), [&] { furthest = std::max(furthest, ball.transform().position().z); });
        // The net's near face is at 1 - 0.02 = 0.98, so the centre should stop at 0.87; 0.03 m of
        // sinking in is allowed.
        EXPECT_LT(furthest, 0.98f - kBallRadius + 0.03f) << "phase " << phase;
        EXPECT_EQ(log(ball).entries.size(), 1u) << "phase " << phase;
        // The expectation above does not stop the test on failure, so an empty log has to be
        // guarded against here.
        if (!log(ball).entries.empty()) {
            EXPECT_EQ(log(ball).entries[0].tag, "Net");
        }
        engine.destroy(net);
        engine.destroy(ball);
        // Destroyed objects go at the end of a frame, so one more step clears the world before the
        // next phase builds its own net and ball.
        steps(1);
    }
    EXPECT_EQ(engine.physics().objectCount(), 0);
}

// ---- ray casts ----

struct RayCase {
    const char* name;
    int blockerLayer; // -1: no blocker
    // One bit per layer, unlike blockerLayer, which is an index: 1 << 5 asks for layer 5 alone.
    int mask;
    bool blockerEnabled;
    bool blockerActive;
    // Measured from the near plane, where the ray starts. The ground lies 3.1 m along the ray, so
    // a limit of 3.0 falls just short.
    float maxDistance;
    const char* expected; // object hit, or "" for none
};

TEST_F(PhysicsTest, RayThroughScreenCentreHitsGroundOrTheFirstCountedCollider) {
    const RayCase cases[] = {
        {"nothing in the way", -1, kDefaultRaycastLayers, true, true, 100, "Ground"},
        {"blocker on the default layer", 0, kDefaultRaycastLayers, true, true, 100, "Blocker"},
        {"blocker on Ignore Raycast", kIgnoreRaycastLayer, kDefaultRaycastLayers, true, true, 100, "Ground"},
        {"Ignore Raycast with every layer asked", kIgnoreRaycastLayer, kAllLayers, true, true, 100,
         "Blocker"},
        {"blocker's collider disabled", 0, kDefaultRaycastLayers, false, true, 100, "Ground"},
        {"blocker's object inactive", 0, kDefaultRaycastLayers, true, false, 100, "Ground"},
        {"mask without layer 0", 0, 1 << 5, true, true, 100, ""},
        {"ray too short for the ground", -1, kDefaultRaycastLayers, true, true, 3.0f, ""},
    };
    SceneObject& cam = engine.createObject("Main Camera");
    cam.transform().setPosition({0, 1.7f, -5});
    cam.transform().setEulerAngles({30, 0, 0}); // pitched 30 degrees down
    Camera& camera = cam.addComponent<Camera>();
    makeGround();

    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* blocker = nullptr;
        if (c.blockerLayer >= 0) {
            // Halfway along the centre ray: 1.7 m from the camera.
            blocker = &makeBox("Blocker", {0, 0.85f, -5 + 1.7f * 0.8660254f}, Vec3(0.4f));
            blocker->setLayer(c.blockerLayer);
            blocker->getComponent<BoxCollider>()->setEnabled(c.blockerEnabled);
            blocker->setActive(c.blockerActive);
        }
        // Half of 540 by 960 is the centre of the screen, so the ray follows the camera's own
        // axis.
        Ray ray = camera.screenPointToRay({270, 480, 0});
        RaycastHit hit;
        // No step has run since the blocker was made and set up, so the query itself has to take
        // account of new colliders, layers and disabled parts.
        bool any = engine.physics().raycast(ray, c.maxDistance, hit, c.mask);
        EXPECT_EQ(any, std::string(c.expected) != "");
        if (any) {
            ASSERT_NE(hit.gameObject(), nullptr);
            EXPECT_EQ(hit.gameObject()->name(), c.expected);
        } else {
            // hit is new for each case, so a miss must leave it empty.
            EXPECT_EQ(hit.gameObject(), nullptr);
        }
        if (any && std::string(c.expected) == "Ground") {
            // 1.7 m down at 30 degrees: 2.9445 m ahead of the camera, 3.4 m along the ray, of
            // which the first 0.3 m lie before the near plane where the ray starts.
            EXPECT_NEAR(hit.point.x, 0, 1e-3f);
            EXPECT_NEAR(hit.point.y, 0, 1e-3f);
            EXPECT_NEAR(hit.point.z, -2.05551f, 1e-3f);
            EXPECT_NEAR(hit.distance, 3.1f, 1e-3f);
            EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
            EXPECT_EQ(&hit.transform(), &engine.find("Ground")->transform());
        }
        if (blocker) {
            engine.destroy(*blocker);
            steps(1);
        }
    }
}

TEST_F(PhysicsTest, RaySeesBodiesWhereTheGameLastPutThem) {
    // A kinematic and a dynamic body moved by their transforms between steps.
    SceneObject& k = makeBox("Kinematic", {0, 0, 5}, Vec3(1));
    k.addComponent<RigidBody>().setIsKinematic(true);
    SceneObject& d = makeBox("Dynamic", {0, 0, 8}, Vec3(1));
    d.addComponent<RigidBody>().setUseGravity(false);
    steps(2);
    RaycastHit hit;
    ASSERT_TRUE(engine.physics().raycast({{0, 0, 0}, {0, 0, 1}}, 100, hit));
    EXPECT_EQ(hit.gameObject(), &k);
    // The near face of a 1 m box centred at z = 5.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);

    // No step follows these moves, so the ray must see the new poses by itself. The kinematic box
    // leaves the line, and the near face of the dynamic one comes to 6 - 0.5 = 5.5.
    k.transform().setPosition({3, 0, 5});
    d.transform().setPosition({0, 0, 6});
    ASSERT_TRUE(engine.physics().raycast({{0, 0, 0}, {0, 0, 1}}, 100, hit));
    EXPECT_EQ(hit.gameObject(), &d);
    EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);
    EXPECT_EQ(hit.rigidbody(), d.getComponent<RigidBody>());
}

// ---- hierarchy ----

TEST_F(PhysicsTest, StaticColliderOnAChildTakesItsParentsPose) {
    // Goal yawed 90 degrees and stretched 2x along its own x, which then runs along world -z.
    SceneObject& goal = engine.createObject("Goal");
    goal.transform().setPosition({2, 0, 5});
    // A yaw of 90 degrees turns local +z into world +x, so the pole's local z of 0.5 puts it at x
    // = 2 + 0.5.
    goal.transform().setEulerAngles({0, 90, 0});
    goal.transform().setLocalScale({2, 1, 1});
    SceneObject& pole =
        makeBox("PoleLeft", {0, 1.22f, 0.5f}, {0.12f, 2.44f, 0.12f}, "Obstacle", &goal.transform());
    // World centre (2.5, 1.22, 5); 0.12 m wide in x, 0.24 m deep in z: front face at z = 4.88.
    SceneObject& ball = makeBall({2.5f, 1, 3}, {0, 0, 20}, false);

    RaycastHit hit;
    ASSERT_TRUE(engine.physics().raycast({{2.5f, 1, 4}, {0, 0, 1}}, 10, hit));
    EXPECT_EQ(hit.gameObject(), &pole);
    EXPECT_NEAR(hit.point.z, 4.88f, 1e-3f);
    // This ray runs 0.08 m aside: outside the true half width of 0.06, but inside the 0.12 that
    // would result if the stretch were applied along the wrong axis.
    ASSERT_FALSE(engine.physics().raycast({{2.58f, 1, 4}, {0, 0, 1}}, 10, hit)) << "0.12 m wide in x";

    steps(int(0.3f / kStep));
    ASSERT_EQ(log(ball).entries.size(), 1u);
    EXPECT_EQ(log(ball).entries[0].other, "PoleLeft");
    EXPECT_NEAR(log(ball).entries[0].contacts.at(0).point.z, 4.88f, 0.02f);
    EXPECT_EQ(log(pole).entries.size(), 1u);
}

TEST_F(PhysicsTest, ChildCollidersShapeTheirBodyAndBothObjectsHearTheTouch) {
    makeGround();
    SceneObject& bell = engine.createObject("Bell");
    bell.transform().setPosition({0, 3, 0});
    // The body sits on the parent and the collider on the child; a log on each shows that both get
    // the notice.
    bell.addComponent<ContactLog>();
    SceneObject& weight = engine.createObject("Weight", &bell.transform());
    weight.transform().setLocalPosition({0, -0.5f, 0});
    weight.addComponent<SphereCollider>().setRadius(0.2f);
    weight.addComponent<ContactLog>();
    RigidBody& rb = bell.addComponent<RigidBody>(); // after its collider: the shape follows anyway
    // Keeps the weight straight below the bell; if it could tip over, the heights below would not
    // hold.
    rb.setFreezeRotation(true);

    steps(int(2.0f / kStep));
    // Resting on the child sphere: its centre 0.2 m up, the body 0.5 m above that.
    EXPECT_NEAR(bell.transform().position().y, 0.7f, 0.02f);
    EXPECT_NEAR(weight.transform().position().y, 0.2f, 0.02f);
    ASSERT_EQ(log(weight).entries.size(), 1u);
    ASSERT_EQ(log(bell).entries.size(), 1u);
    EXPECT_EQ(log(bell).entries[0].other, "Ground");
    const auto& ground = log(*engine.find("Ground")).entries;
    ASSERT_EQ(ground.size(), 1u);
    // The other side is named by the object holding the collider, not by the one holding the body,
    // yet the notice still carries the body.
    EXPECT_EQ(ground[0].other, "Weight");
    EXPECT_TRUE(ground[0].otherHasBody);

    // Without its only collider the body has nothing to stand on.
    engine.destroy(weight);
    // The bell has been at rest, so losing its shape must also set it moving again; in half a
    // second it falls well over the 0.7 m it stood at.
    steps(int(0.5f / kStep));
    EXPECT_LT(bell.transform().position().y, 0.0f);
    EXPECT_EQ(engine.physics().colliderCount(), 1);
}

TEST_F(PhysicsTest, ChildCollidersFollowEveryMoveBelowAndAboveTheirBody) {
    // A kinematic body with an arm and a hand below it, like a keeper's bones; the hand's box
    // must sit where its transform is after each row, however the move reached it.
    SceneObject& keeper = engine.createObject("Keeper");
    keeper.addComponent<RigidBody>().setIsKinematic(true);
    SceneObject& arm = engine.createObject("Arm", &keeper.transform());
    SceneObject& spare = engine.createObject("Spare", &keeper.transform());
    spare.transform().setLocalPosition({0, 0, -3});
    SceneObject& hand = makeBox("Hand", {1, 0, 0}, Vec3(0.2f), "Untagged", &arm.transform());
    // A second collider on the same body, so that moving the hand changes one part of a shape that
    // has several.
    makeBox("Chest", {0, 0, 0}, Vec3(0.4f), "Untagged", &keeper.transform());
    struct Row {
        const char* what;
        std::function<void()> move;
    };
    // The rows build on each other. The hand goes to (2,0,0), (2,0,1), (2,1,1), then with the arm
    // turned to (0,1,-1), then (1,0,1), under the spare parent (1,0,-2), back to (1,0,1), and with
    // the body turned to (-1,0,3).
    const Row rows[] = {
        {"the hand",
         [&] {
             hand.transform().setLocalPosition({2, 0, 0});
         }},
        {"the body",
         [&] {
             keeper.transform().setPosition({0, 0, 1});
         }},
        {"the body again, unchanged below",
         [&] {
             keeper.transform().setPosition({0, 1, 1});
         }},
        {"the arm",
         [&] {
             arm.transform().setLocalEulerAngles({0, 90, 0});
         }},
        {"the arm and the body",
         [&] {
             arm.transform().setLocalEulerAngles({0, 0, 0});
             keeper.transform().setPosition({-1, 0, 1});
         }},
        {"the hand onto another parent", [&] { hand.transform().setParent(&spare.transform(), false); }},
        {"the hand back", [&] { hand.transform().setParent(&arm.transform(), false); }},
        {"the body, turned",
         [&] {
             keeper.transform().setEulerAngles({0, -90, 0});
         }},
    };
    steps(1);
    for (const Row& row : rows) {
        row.move();
        steps(1);
        const Vec3 at = hand.transform().position();
        RaycastHit hit;
        ASSERT_TRUE(engine.physics().raycast({at + Vec3(0, 5, 0), {0, -1, 0}}, 10, hit)) << row.what;
        EXPECT_EQ(hit.gameObject(), &hand) << row.what;
        // The ray comes from above and meets the top of the 0.2 m box, half its height over the
        // centre.
        EXPECT_NEAR(hit.point.y, at.y + 0.1f, 0.01f) << row.what;
        // And nothing of it is left just aside.
        EXPECT_FALSE(engine.physics().raycast({at + Vec3(0.3f, 5, 0), {0, -1, 0}}, 10, hit) &&
                     hit.gameObject() == &hand)
            << row.what;
    }
}

TEST_F(PhysicsTest, ColliderChangesHandsWhenABodyComesAndGoes) {
    SceneObject& crate = makeBox("Crate", {0, 5, 0}, Vec3(1));
    steps(5);
    // Compared exactly, because a static object's transform is not written by the simulation.
    EXPECT_EQ(crate.transform().position().y, 5) << "static";
    RigidBody& rb = crate.addComponent<RigidBody>();
    steps(25);
    EXPECT_EQ(crate.getComponent<BoxCollider>()->attachedRigidbody(), &rb);
    float fallen = crate.transform().position().y;
    EXPECT_LT(fallen, 4.9f);
    rb.setEnabled(false); // static again, where it is
    // Holds at once, with no step in between.
    EXPECT_EQ(crate.getComponent<BoxCollider>()->attachedRigidbody(), nullptr);
    steps(25);
    EXPECT_EQ(crate.transform().position().y, fallen);
    // The crate counts once: its body's entry must be gone when its static one is added.
    EXPECT_EQ(engine.physics().objectCount(), 1);
    RaycastHit hit;
    ASSERT_TRUE(engine.physics().raycast({{0, 10, 0}, {0, -1, 0}}, 20, hit));
    EXPECT_NEAR(hit.point.y, fallen + 0.5f, 1e-3f);
    rb.setEnabled(true);
    steps(5);
    EXPECT_LT(crate.transform().position().y, fallen) << "falls on";
}

// ---- touches ----

TEST_F(PhysicsTest, EnterFiresOncePerTouchAndAgainAfterSeparation) {
    makeGround();
    SceneObject& ball = makeBall({0, 1, 0}, Vec3(0));
    // A ball that bounced would leave the ground and touch it again, and the count of one would
    // not hold.
    ball.getComponent<SphereCollider>()->setBounciness(0); // lands and stays
    auto touches = [&] { return log(ball).entries.size(); };

    steps(int(1.5f / kStep));
    EXPECT_EQ(touches(), 1u) << "landing, then resting: one touch";
    EXPECT_NEAR(ball.transform().position().y, kBallRadius, 0.01f);

    // The jump ends the touch without any force, and the fall after it must count as a new one.
    ball.transform().setPosition({0, 1, 0}); // the game lifts it
    steps(int(1.5f / kStep));
    EXPECT_EQ(touches(), 2u);

    body(ball).setVelocity({0, 4, 0}); // kicked up
    steps(int(1.5f / kStep));
    EXPECT_EQ(touches(), 3u);
    // Positive because it is the ground's velocity minus the ball's: 0 - (-4) = 4.
    EXPECT_NEAR(log(ball).entries.back().relativeVelocity.y, 4.0f, 0.3f) << "lands at the speed it left";
}

TEST_F(PhysicsTest, MovingTheTransformTeleportsTheBodyAndKeepsItsVelocity) {
    SceneObject& ball = makeBall({0, 0, 0}, {5, 0, 0}, false);
    steps(10);
    EXPECT_NEAR(ball.transform().position().x, 10 * kStep * 5, 1e-4f);
    ball.transform().setPosition({0, 0, 50});
    EXPECT_EQ(body(ball).position(), Vec3(0, 0, 50)) << "reads the pending pose before the step";
    steps(1);
    // One step at 5 m/s from the new x of 0 gives 0.04 m: the speed survived the move and the 0.4
    // m covered earlier did not.
    EXPECT_NEAR(ball.transform().position().x, kStep * 5, 1e-4f);
    EXPECT_NEAR(ball.transform().position().z, 50, 1e-4f);
    EXPECT_NEAR(body(ball).velocity().x, 5, 1e-4f);
}

TEST_F(PhysicsTest, CollidersFollowChangesOfSizeScaleAndPlace) {
    SceneObject& ground = makeGround();
    SceneObject& ball = makeBall({0, 0.5f, 0}, Vec3(0));
    auto& sphere = *ball.getComponent<SphereCollider>();
    sphere.setBounciness(0);
    // Steps long enough to settle, then gives the centre's height, which at rest is the ground's
    // top plus the scaled radius. Each change below must therefore also reach a ball already lying
    // still.
    auto restY = [&] {
        steps(int(1.5f / kStep));
        return ball.transform().position().y;
    };
    EXPECT_NEAR(restY(), kBallRadius, 0.01f);
    sphere.setRadius(0.3f); // grows into the pitch and is pushed out
    EXPECT_NEAR(restY(), 0.3f, 0.01f);
    ball.transform().setLocalScale(Vec3(2));
    // The radius of 0.3 times the scale of 2.
    EXPECT_NEAR(restY(), 0.6f, 0.01f);
    ground.transform().setPosition({0, -1.5f, 0}); // top now at -1
    // The top at -1 plus the radius of 0.6.
    EXPECT_NEAR(restY(), -0.4f, 0.01f);
    ground.transform().setLocalScale({1, 0.5f, 1}); // top at -1.25
    // Scaling halves the slab's thickness to 0.5 m, so its top is -1.5 + 0.25 = -1.25, and 0.6
    // above that is -0.65.
    EXPECT_NEAR(restY(), -0.65f, 0.01f);
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndPushes) {
    SceneObject& paddle = makeBox("Paddle", {0, 0, -1}, {1, 1, 0.2f});
    RigidBody& k = paddle.addComponent<RigidBody>();
    k.setIsKinematic(true);
    SceneObject& ball = makeBall({0, 0, 0}, Vec3(0), false);
    for (int i = 1; i <= 40; ++i) {
        // The paddle's front is 0.1 m ahead of its centre and the ball's back is at -0.11, so they
        // meet near step 20, where the centre is at -0.2.
        paddle.transform().setPosition({0, 0, -1 + 0.04f * float(i)}); // 5 m/s
        steps(1);
        EXPECT_NEAR(paddle.transform().position().z, -1 + 0.04f * float(i), 1e-5f)
            << "physics never moves it";
    }
    EXPECT_EQ(log(ball).entries.size(), 1u);
    // The body's speed has to be worked out from the moves of its transform; a paddle treated as
    // standing still would not pass on its 5 m/s.
    EXPECT_GT(body(ball).velocity().z, 4.0f);
    EXPECT_GT(ball.transform().position().z, paddle.transform().position().z);
}

TEST_F(PhysicsTest, TriggersLetBodiesThroughWithoutNotice) {
    SceneObject& zone = makeBox("Zone", {0, 0, 1}, {2, 2, 0.5f});
    zone.getComponent<BoxCollider>()->setIsTrigger(true);
    SceneObject& ball = makeBall({0, 0, 0}, {0, 0, 10}, false);
    // The division gives 37.5 and is cut to 37 steps, so the expected distance uses n: 37 * 0.008
    // * 10 = 2.96 m, beyond the zone's far face at 1.25.
    const int n = int(0.3f / kStep);
    steps(n);
    EXPECT_NEAR(ball.transform().position().z, float(n) * kStep * 10, 1e-3f) << "not slowed";
    EXPECT_TRUE(log(ball).entries.empty());
    EXPECT_TRUE(log(zone).entries.empty());
}

TEST_F(PhysicsTest, DragScalesVelocityEveryStep) {
    SceneObject& ball = makeBall({0, 0, 0}, {10, 0, 0}, false);
    // Each step divides the speed by 1 + 1 * 0.008. Smooth decay over a second would give 3.679,
    // which the tolerance of 0.002 tells apart from the stepwise 3.6935.
    body(ball).setDrag(1);
    steps(125); // one second
    // 10 * (1 / 1.008)^125
    EXPECT_NEAR(body(ball).velocity().x, 3.6935f, 0.002f);
}

// ---- removal ----

TEST_F(PhysicsTest, BodyDestroyedInFlightLeavesTheWorld) {
    SceneObject& post = makeBox("Post", {0, 1.22f, 0}, {0.12f, 2.44f, 0.12f}, "Obstacle");
    Ref<RigidBody> rb = makeBall({0, 1, -3}, {0, 0, 30}).getComponentShared<RigidBody>();
    // Five steps cover 1.2 m, so the ball is at about z = -1.8 when destroyed, still short of the
    // post.
    steps(5);
    engine.destroy(rb->gameObject());
    steps(30);
    // The Ref does not keep the body usable: it tests false once the object is destroyed.
    EXPECT_FALSE(rb);
    EXPECT_TRUE(log(post).entries.empty());
    EXPECT_EQ(engine.physics().bodyCount(), 0);
    EXPECT_EQ(engine.physics().objectCount(), 1);
}

TEST_F(PhysicsTest, HandlersMayDestroyAndDisableDuringNotices) {
    makeGround();
    SceneObject& post = makeBox("Post", {0, 1.22f, 0}, {0.12f, 2.44f, 0.12f}, "Obstacle");
    SceneObject& ball = makeBall({0, 1, -1}, {0, 0, 30});
    int heard = 0;
    // Either handler may run first. The ball's must still be called although this one has asked
    // for the ball to be destroyed and has switched off the collider.
    log(post).onEnter = [&](const Collision& c) {
        ++heard;
        engine.destroy(*c.gameObject);                       // at the end of the frame
        post.getComponent<BoxCollider>()->setEnabled(false); // at once, mid-delivery
    };
    log(ball).onEnter = [&](const Collision& c) {
        ++heard;
        EXPECT_EQ(c.gameObject->name(), "Post");
    };
    steps(int(0.3f / kStep));
    EXPECT_EQ(heard, 2) << "both sides heard the touch gathered before the handlers ran";
    EXPECT_EQ(engine.find("Ball"), nullptr);
    EXPECT_EQ(engine.physics().bodyCount(), 0);
    EXPECT_EQ(engine.physics().objectCount(), 1) << "the ground alone";
    // Disabling during delivery must leave the collider fit to rejoin the world: ground and post
    // make two.
    post.getComponent<BoxCollider>()->setEnabled(true);
    steps(2);
    EXPECT_EQ(engine.physics().objectCount(), 2);
}

TEST(PhysicsLifetime, BodiesAndCollidersOutliveTheirWorld) {
    // Declared outside the block, so these two references remain after the engine has been
    // destroyed at its end.
    std::shared_ptr<RigidBody> rb;
    std::shared_ptr<SphereCollider> sphere;
    {
        Engine engine;
        engine.time().setFixedDeltaTime(kStep);
        SceneObject& o = engine.createObject("Ball");
        o.addComponent<SphereCollider>();
        sphere = o.getComponentShared<SphereCollider>();
        rb = std::static_pointer_cast<RigidBody>(o.addComponent<RigidBody>().shared());
        rb->setUseGravity(false);
        rb->setVelocity({5, 0, 0});
        // One frame puts the body into the simulation, so the test covers leaving a world it
        // really was in.
        engine.frame(kStep);
    }
    // Out of the world, the last values stay readable and writes touch nothing of Bullet's.
    EXPECT_TRUE(rb->destroyed());
    EXPECT_NEAR(rb->velocity().x, 5, 1e-5f);
    rb->setVelocity({1, 2, 3});
    rb->addForce({0, 100, 0});
    sphere->setRadius(2);
    // The force has no world to act in, so the velocity stays as set.
    EXPECT_EQ(rb->velocity(), Vec3(1, 2, 3));
    EXPECT_EQ(sphere->attachedRigidbody(), nullptr);
}

} // namespace
} // namespace topbin
