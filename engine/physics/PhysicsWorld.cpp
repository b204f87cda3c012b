#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Collision.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/RigidBody.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <unordered_map>

namespace topbin {

namespace {

// A pair touches when a contact point is this close, metres (about a contact offset).
constexpr btScalar kTouchDistance = 0.01f;
// Below this approach speed, m/s, contacts do not bounce: a resting ball stays at rest.
constexpr btScalar kBounceThreshold = 2.0f;
// The CCD sweep uses a sphere a little smaller than the shape, so that the body ends its
// clamped step slightly inside the surface and the next step's contact is certain.
constexpr float kSweptRadiusFactor = 0.9f;
// Ray casts longer than this lose precision in single floats.
constexpr float kMaxRayLength = 10000.0f;

// Bullet's continuous collision detection comes in two parts: predictive contacts, which stop
// the body at the surface inside the solver with zero restitution, and the clamp of the motion
// to the time of impact. The first eats the bounce off posts and bar; the clamp alone keeps
// the ball out of them and leaves the response to the next step's ordinary contact.
class ClampCcdWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void createPredictiveContacts(btScalar) override { releasePredictiveContacts(); }
};

// Combines friction and bounciness as the mean of the two colliders, per collider even inside a
// compound (Bullet would multiply the two objects' values).
bool combineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                      const btCollisionObjectWrapper* w1, int, int index1) {
    const ColliderProxy* a = colliderOf(w0->getCollisionObject(), index0);
    const ColliderProxy* b = colliderOf(w1->getCollisionObject(), index1);
    if (a && b) {
        cp.m_combinedFriction = (a->friction + b->friction) * 0.5f;
        cp.m_combinedRestitution = (a->restitution + b->restitution) * 0.5f;
    }
    return true;
}

float maxComponent(const Vec3& v) { return std::max(v.x, std::max(v.y, v.z)); }

btTransform poseOf(const Transform& t) { return toBt(t.position(), t.rotation()); }

btTransform colliderPose(const Collider& c) {
    const Transform& t = c.transform();
    return toBt(t.transformPoint(c.center()), t.rotation());
}

bool samePose(const btTransform& a, const btTransform& b) {
    // Loose enough that float noise from writing a body's pose back does not count as a move.
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-8f &&
           std::abs(std::abs(a.getRotation().dot(b.getRotation())) - 1) < 1e-7f;
}

using PairKey = std::pair<uint64_t, uint64_t>;

/// One new touch found after a step, held until every touch is found.
struct Enter {
    PairKey key;
    ColliderProxy* a;
    ColliderProxy* b;
    std::array<ContactPoint, Collision::kMaxContacts> contacts{}; ///< normals point from b to a
    int count = 0;
};

/// A notice ready to deliver; it keeps both sides alive while handlers run.
struct Notice {
    std::shared_ptr<Component> collider;  ///< receiving collider
    std::shared_ptr<Component> rigidbody; ///< its body, if any
    std::shared_ptr<Component> otherCollider, otherBody;
    std::shared_ptr<SceneObject> otherObject;
    Collision collision;
};

} // namespace

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    ClampCcdWorld world{&dispatcher, &broadphase, &solver, &config};

    std::vector<std::unique_ptr<BodyProxy>> bodies;
    std::vector<std::unique_ptr<ColliderProxy>> colliders;
    std::unordered_map<const SceneObject*, BodyProxy*> bodyByObject;
    bool structureDirty = false;
    uint64_t nextColliderId = 1;
    Vec3 gravity{0, -9.81f, 0};
    std::vector<PairKey> touching; ///< sorted: pairs in contact after the last step
    std::vector<PairKey> now;      ///< scratch of findEnters
    std::vector<Enter> found;      ///< scratch of findEnters: the new touches
    bool timing = false;
    double simulationSeconds = 0;
    long simulationSteps = 0;

    Impl() {
        world.setGravity(toBt(gravity));
        world.setForceUpdateAllAabbs(false); // statics are updated when they move
        btContactSolverInfo& info = world.getSolverInfo();
        info.m_restitutionVelocityThreshold = kBounceThreshold;
        // Every penetration is pushed out without adding velocity: Bullet's default feeds shallow
        // ones back as speed, which makes a body that landed a little deep hop off the pitch.
        info.m_splitImpulse = 1;
        info.m_splitImpulsePenetrationThreshold = 0;
    }

    // ---- membership ----

    BodyProxy* ownerOf(const Collider& c) const {
        for (const Transform* t = &c.transform(); t; t = t->parent())
            if (auto it = bodyByObject.find(&t->gameObject()); it != bodyByObject.end()) return it->second;
        return nullptr;
    }

    void removeStatic(ColliderProxy& c) {
        if (!c.staticObject) return;
        if (c.staticInWorld) world.removeRigidBody(c.staticObject.get());
        c.staticInWorld = false;
        c.staticObject.reset();
    }

    void detach(ColliderProxy& c) {
        if (!c.body) return;
        BodyProxy& b = *c.body;
        std::erase(b.colliders, &c);
        c.body = nullptr;
        // The body's compound may point at this collider's shape: replace it now, not at the
        // next sync, so nothing in Bullet refers to a shape about to go.
        rebuildBody(b);
    }

    /// Gives every collider its body (or none) after members came or went.
    void reassign() {
        for (auto& cp : colliders) {
            ColliderProxy& c = *cp;
            BodyProxy* owner = ownerOf(*c.component);
            if (owner == c.body) continue;
            detach(c);
            removeStatic(c);
            c.body = owner;
            if (owner) {
                owner->colliders.push_back(&c);
                owner->shapeDirty = true;
            }
        }
        structureDirty = false;
    }

    // ---- shapes ----

    /// Whether the collider's shape must be rebuilt: new geometry, or its object's scale changed.
    /// The shape itself is rebuilt only once nothing in Bullet uses it any more.
    static bool shapeStale(ColliderProxy& c) {
        if (!c.shape || c.shapeDirty) return true;
        const Transform& t = c.component->transform();
        if (t.version() == c.scaleVersion) return false;
        c.scaleVersion = t.version();
        if (glm::abs(t.lossyScale()) == c.builtScale) return false;
        c.shapeDirty = true;
        return true;
    }

    static void buildShape(ColliderProxy& c) {
        const Transform& t = c.component->transform();
        const Vec3 scale = glm::abs(t.lossyScale());
        c.scaleVersion = t.version();
        ColliderGeometry g = c.component->geometry();
        constexpr float kMin = 1e-4f;
        switch (g.shape) {
        case ColliderShape::Sphere: {
            float r = std::max(std::abs(g.radius) * maxComponent(scale), kMin);
            c.shape = std::make_unique<btSphereShape>(r);
            c.innerRadius = r;
            break;
        }
        case ColliderShape::Box: {
            Vec3 half = glm::max(glm::abs(g.size) * scale * 0.5f, Vec3(kMin));
            auto box = std::make_unique<btBoxShape>(toBt(half));
            float smallest = std::min(half.x, std::min(half.y, half.z));
            // Bullet rounds boxes by their margin; keep it inside thin boxes such as nets.
            box->setMargin(std::min(0.04f, smallest * 0.5f));
            c.innerRadius = smallest;
            c.shape = std::move(box);
            break;
        }
        case ColliderShape::Capsule: {
            int axis = g.direction;
            if (axis < 0 || axis > 2) {
                Log::error("CapsuleCollider on '" + c.component->gameObject().path() + "': direction " +
                           std::to_string(axis) + " is not 0 (x), 1 (y) or 2 (z); using 1");
                axis = 1;
            }
            float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
            float r = std::max(std::abs(g.radius) * across, kMin);
            float cylinder = std::max(std::abs(g.height) * scale[axis] - 2 * r, 0.0f);
            if (axis == 0)
                c.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
            else if (axis == 2)
                c.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
            else
                c.shape = std::make_unique<btCapsuleShape>(r, cylinder);
            c.innerRadius = r;
            break;
        }
        }
        c.builtScale = scale;
        c.shapeDirty = false;
        c.materialDirty = true;
    }

    static void applyMaterial(ColliderProxy& c) {
        c.friction = std::max(c.component->friction(), 0.0f);
        c.restitution = std::clamp(c.component->bounciness(), 0.0f, 1.0f);
        c.materialDirty = false;
    }

    // ---- bodies ----

    btTransform localPose(const BodyProxy& b, const ColliderProxy& c) const {
        return poseOf(b.component->transform()).inverse() * colliderPose(*c.component);
    }

    /// Shape, mass, flags and membership of a body from its colliders and settings.
    void rebuildBody(BodyProxy& b) {
        RigidBody& body = *b.component;
        btRigidBody& rb = *b.rb;
        if (b.inWorld) world.removeRigidBody(&rb);
        b.inWorld = false;
        if (b.writtenVersion == ~uint64_t(0)) {
            // First entry: start at the transform's pose, with no motion from the origin.
            btTransform pose = poseOf(body.transform());
            rb.setWorldTransform(pose);
            rb.setInterpolationWorldTransform(pose);
        }

        for (ColliderProxy* c : b.colliders) {
            if (shapeStale(*c)) buildShape(*c);
            if (c->materialDirty) applyMaterial(*c);
        }
        const ColliderProxy* only = b.colliders.size() == 1 ? b.colliders[0] : nullptr;
        b.direct = only && &only->component->gameObject() == &body.gameObject() &&
                   only->component->center() == Vec3(0);
        std::unique_ptr<btCompoundShape> old = std::move(b.compound);
        if (b.direct) {
            rb.setCollisionShape(only->shape.get());
        } else {
            // No tree of child boxes: a handful of children is cheaper to test than to keep in a tree
            // that every animated child would update.
            b.compound = std::make_unique<btCompoundShape>(false, int(b.colliders.size()));
            for (ColliderProxy* c : b.colliders) {
                c->local = localPose(b, *c);
                c->poseVersion = c->component->transform().version();
                b.compound->addChildShape(c->local, c->shape.get());
            }
            rb.setCollisionShape(b.compound.get());
        }
        old.reset();

        const bool kinematic = body.isKinematic();
        const float mass = kinematic ? 0.0f : std::max(body.mass(), 1e-7f);
        btVector3 inertia(0, 0, 0);
        if (!kinematic) {
            if (b.colliders.empty())
                inertia.setValue(mass * 0.1f, mass * 0.1f, mass * 0.1f);
            else
                rb.getCollisionShape()->calculateLocalInertia(mass, inertia);
        }
        rb.setMassProps(mass, inertia);

        int flags = rb.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
        flags &= ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        // A body is a trigger only when all of its colliders are.
        bool allTriggers = !b.colliders.empty() &&
                           std::all_of(b.colliders.begin(), b.colliders.end(),
                                       [](const ColliderProxy* c) { return c->component->isTrigger(); });
        if (allTriggers) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        rb.setCollisionFlags(flags);
        if (only) {
            rb.setFriction(only->friction);
            rb.setRestitution(only->restitution);
        }

        if (kinematic) {
            rb.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            rb.forceActivationState(ACTIVE_TAG);
            rb.setDeactivationTime(0);
        }
        if (body.continuous() && b.direct && !kinematic) {
            float r = only->innerRadius;
            rb.setCcdMotionThreshold(r * 0.5f);
            rb.setCcdSweptSphereRadius(r * kSweptRadiusFactor);
        } else {
            rb.setCcdMotionThreshold(0);
            rb.setCcdSweptSphereRadius(0);
        }
        rb.setAngularFactor(body.freezeRotation() ? 0.0f : 1.0f);
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);

        world.addRigidBody(&rb);
        rb.setGravity(body.useGravity() && !kinematic ? toBt(gravity) : btVector3(0, 0, 0));
        rb.updateInertiaTensor();
        b.inWorld = true;
        b.shapeDirty = false;
    }

    /// Moves the body to its transform when the game (or an animation) moved the transform.
    void pushPose(BodyProxy& b) {
        const Transform& t = b.component->transform();
        if (t.version() == b.writtenVersion) return;
        btRigidBody& rb = *b.rb;
        btTransform pose = poseOf(t);
        if (b.component->isKinematic()) {
            // Only the target: Bullet derives the kinematic velocity from the last step's pose.
            rb.setWorldTransform(pose);
            if (b.writtenVersion == ~uint64_t(0)) rb.setInterpolationWorldTransform(pose);
        } else {
            rb.setCenterOfMassTransform(pose);
            rb.setInterpolationWorldTransform(pose);
            rb.activate(true);
        }
        if (b.inWorld) world.updateSingleAabb(&rb);
        b.writtenVersion = t.version();
    }

    /// Children of a compound that moved relative to their body (animated child objects).
    void refreshChildPoses(BodyProxy& b) {
        if (b.direct || !b.compound) return;
        bool moved = false;
        btTransform toBody;
        bool haveToBody = false;
        for (size_t i = 0; i < b.colliders.size(); ++i) {
            ColliderProxy& c = *b.colliders[i];
            const uint64_t v = c.component->transform().version();
            if (v == c.poseVersion) continue;
            c.poseVersion = v;
            if (!haveToBody) {
                toBody = poseOf(b.component->transform()).inverse();
                haveToBody = true;
            }
            btTransform local = toBody * colliderPose(*c.component);
            if (samePose(local, c.local)) continue;
            c.local = local;
            b.compound->updateChildTransform(int(i), local, false);
            moved = true;
        }
        if (moved) {
            b.compound->recalculateLocalAabb();
            if (b.inWorld) world.updateSingleAabb(b.rb.get());
        }
    }

    void syncStatic(ColliderProxy& c) {
        // Most statics never move: one look at the version, nothing more.
        if (c.staticInWorld && !c.shapeDirty && !c.materialDirty) {
            const uint64_t v = c.component->transform().version();
            if (v == c.poseVersion && v == c.scaleVersion) return;
        }
        const bool stale = shapeStale(c);
        if (c.materialDirty) {
            applyMaterial(c);
            if (c.staticObject) {
                c.staticObject->setFriction(c.friction);
                c.staticObject->setRestitution(c.restitution);
            }
        }
        const Transform& t = c.component->transform();
        if (!c.staticObject || stale) {
            removeStatic(c);
            if (stale) buildShape(c);
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, c.shape.get());
            info.m_startWorldTransform = colliderPose(*c.component);
            info.m_friction = c.friction;
            info.m_restitution = c.restitution;
            c.staticObject = std::make_unique<btRigidBody>(info);
            c.staticObject->setUserPointer(&c);
            c.staticObject->setUserIndex(kStaticProxy);
            c.poseVersion = t.version();
        }
        int flags = c.staticObject->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
        if (c.component->isTrigger())
            flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        else
            flags &= ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
        c.staticObject->setCollisionFlags(flags);
        if (!c.staticInWorld) {
            world.addRigidBody(c.staticObject.get());
            c.staticInWorld = true;
        }
        if (t.version() != c.poseVersion) {
            c.poseVersion = t.version();
            c.staticObject->setWorldTransform(colliderPose(*c.component));
            world.updateSingleAabb(c.staticObject.get());
        }
    }

    /// Brings Bullet up to date with the components and transforms.
    void sync() {
        if (structureDirty) reassign();
        for (auto& bp : bodies) {
            BodyProxy& b = *bp;
            for (ColliderProxy* c : b.colliders) {
                if (shapeStale(*c)) b.shapeDirty = true;
                if (c->materialDirty) applyMaterial(*c);
            }
            if (b.shapeDirty || !b.inWorld) rebuildBody(b);
            pushPose(b);
            refreshChildPoses(b);
        }
        for (auto& cp : colliders)
            if (!cp->body) syncStatic(*cp);
    }

    // ---- stepping ----

    void preStep(float dt) {
        for (auto& bp : bodies) {
            BodyProxy& b = *bp;
            btRigidBody& rb = *b.rb;
            if (b.component->isKinematic() || !rb.isActive()) {
                b.preStepVelocity = toVec(rb.getLinearVelocity());
                continue;
            }
            b.preStepVelocity = toVec(rb.getLinearVelocity());
            float drag = std::max(b.component->drag(), 0.0f);
            float angularDrag = std::max(b.component->angularDrag(), 0.0f);
            if (drag > 0) rb.setLinearVelocity(rb.getLinearVelocity() * (1.0f / (1.0f + drag * dt)));
            if (angularDrag > 0)
                rb.setAngularVelocity(rb.getAngularVelocity() * (1.0f / (1.0f + angularDrag * dt)));
        }
    }

    void postStep() {
        for (auto& bp : bodies) {
            BodyProxy& b = *bp;
            btRigidBody& rb = *b.rb;
            if (b.component->isKinematic() || !rb.isActive()) continue;
            float maxSpin = b.component->maxAngularVelocity();
            btVector3 w = rb.getAngularVelocity();
            if (w.length2() > maxSpin * maxSpin) rb.setAngularVelocity(w * (maxSpin / w.length()));
            Transform& t = b.component->transform();
            const btTransform& pose = rb.getWorldTransform();
            t.setPosition(toVec(pose.getOrigin()));
            t.setRotation(toQuat(pose.getRotation()));
            b.writtenVersion = t.version();
        }
    }

    static Vec3 velocityOf(const ColliderProxy& c) { return c.body ? c.body->preStepVelocity : Vec3(0); }

    /// Pairs that touch after this step and did not after the last one, in manifold order.
    /// Fills `found`; the scratch vectors keep their capacity, so a steady step allocates nothing.
    void findEnters() {
        found.clear();
        auto slot = [this](const PairKey& key) -> Enter* {
            for (Enter& e : found)
                if (e.key == key) return &e;
            return nullptr;
        };
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const btCollisionObject* o0 = m->getBody0();
            const btCollisionObject* o1 = m->getBody1();
            if (!o0->hasContactResponse() || !o1->hasContactResponse()) continue;
            for (int p = 0; p < m->getNumContacts(); ++p) {
                const btManifoldPoint& pt = m->getContactPoint(p);
                // A positive impulse means the solver held the two together this step even if
                // the point was measured a little apart before the step.
                if (pt.getDistance() > kTouchDistance && pt.m_appliedImpulse <= 0) continue;
                ColliderProxy* c0 = colliderOf(o0, pt.m_index0);
                ColliderProxy* c1 = colliderOf(o1, pt.m_index1);
                if (!c0 || !c1 || c0 == c1) continue;
                bool swap = c0->id > c1->id;
                PairKey key = swap ? PairKey{c1->id, c0->id} : PairKey{c0->id, c1->id};
                Enter* e = slot(key);
                if (!e) {
                    found.push_back({key, swap ? c1 : c0, swap ? c0 : c1});
                    e = &found.back();
                }
                if (e->count >= Collision::kMaxContacts) continue;
                // Normal from b towards a; Bullet's points from body 1 towards body 0.
                Vec3 normal = toVec(pt.m_normalWorldOnB);
                if (e->a != c0) normal = -normal;
                ContactPoint& cp = e->contacts[size_t(e->count++)];
                cp.point = toVec((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
                cp.normal = normal;
                cp.separation = pt.getDistance();
            }
        }
        now.clear();
        for (const Enter& e : found)
            now.push_back(e.key);
        std::sort(now.begin(), now.end());
        std::erase_if(found, [this](const Enter& e) {
            return std::binary_search(touching.begin(), touching.end(), e.key);
        });
        std::swap(touching, now);
    }

    static Notice notice(const ColliderProxy& self, const ColliderProxy& other, const Enter& e, bool flip) {
        Notice n;
        n.collider = self.component->shared();
        if (self.body) n.rigidbody = self.body->component->shared();
        n.otherCollider = other.component->shared();
        if (other.body) n.otherBody = other.body->component->shared();
        n.otherObject = other.component->gameObject().shared();
        Collision& c = n.collision;
        c.gameObject = n.otherObject.get();
        c.collider = n.otherCollider.get();
        c.rigidbody = n.otherBody.get();
        c.relativeVelocity = velocityOf(other) - velocityOf(self);
        c.contactCount = e.count;
        for (int i = 0; i < e.count; ++i) {
            c.contacts[size_t(i)] = e.contacts[size_t(i)];
            if (flip) c.contacts[size_t(i)].normal = -c.contacts[size_t(i)].normal;
        }
        return n;
    }

    static void send(SceneObject& obj, const Collision& c) {
        // Handlers may add or remove components: walk a copy.
        std::vector<std::shared_ptr<Component>> list = obj.components();
        for (auto& comp : list)
            if (comp->isActiveAndEnabled()) comp->onCollisionEnter(c);
    }

    static void deliver(const std::vector<Notice>& notices) {
        for (const Notice& n : notices) {
            SceneObject& own = n.collider->gameObject();
            send(own, n.collision);
            if (n.rigidbody && &n.rigidbody->gameObject() != &own)
                send(n.rigidbody->gameObject(), n.collision);
        }
    }

    void collide() {
        findEnters();
        if (found.empty()) return;
        // Everything is gathered before any handler runs: a handler may disable colliders,
        // which changes Bullet's manifolds.
        std::vector<Notice> notices;
        notices.reserve(found.size() * 2);
        for (const Enter& e : found) {
            notices.push_back(notice(*e.a, *e.b, e, false));
            notices.push_back(notice(*e.b, *e.a, e, true));
        }
        deliver(notices);
    }
};

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) { gContactAddedCallback = &combineMaterials; }

PhysicsWorld::~PhysicsWorld() {
    // Components may outlive the world (references keep them): cut their links first.
    for (auto& b : impl_->bodies) {
        if (b->inWorld) impl_->world.removeRigidBody(b->rb.get());
        b->component->velocity_ = toVec(b->rb->getLinearVelocity());
        b->component->angularVelocity_ = toVec(b->rb->getAngularVelocity());
        b->component->proxy_ = nullptr;
        b->component->world_ = nullptr;
    }
    for (auto& c : impl_->colliders) {
        impl_->removeStatic(*c);
        c->component->proxy_ = nullptr;
        c->component->world_ = nullptr;
    }
    impl_->bodies.clear();
    impl_->colliders.clear();
    if (gContactAddedCallback == &combineMaterials) gContactAddedCallback = nullptr;
}

void PhysicsWorld::step(float dt) {
    Impl& w = *impl_;
    w.sync();
    w.preStep(dt);
    if (w.timing) {
        auto start = std::chrono::steady_clock::now();
        w.world.stepSimulation(dt, 0);
        w.simulationSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++w.simulationSteps;
    } else {
        w.world.stepSimulation(dt, 0);
    }
    w.postStep();
    for (auto& b : w.bodies)
        if (b->component->isKinematic()) b->preStepVelocity = toVec(b->rb->getLinearVelocity());
    w.collide();
}

Vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::setGravity(const Vec3& g) {
    impl_->gravity = g;
    impl_->world.setGravity(toBt(g));
    for (auto& b : impl_->bodies)
        if (b->component->useGravity() && !b->component->isKinematic()) {
            b->rb->setGravity(toBt(g));
            b->rb->activate(true);
        }
}

void PhysicsWorld::setTimingSimulation(bool on) { impl_->timing = on; }
double PhysicsWorld::simulationSeconds() const { return impl_->simulationSeconds; }
long PhysicsWorld::simulationSteps() const { return impl_->simulationSteps; }

int PhysicsWorld::objectCount() const { return impl_->world.getNumCollisionObjects(); }
int PhysicsWorld::bodyCount() const { return int(impl_->bodies.size()); }
int PhysicsWorld::colliderCount() const { return int(impl_->colliders.size()); }

void PhysicsWorld::addBody(RigidBody& body) {
    if (body.proxy_) return;
    Impl& w = *impl_;
    const SceneObject* obj = &body.gameObject();
    if (w.bodyByObject.count(obj)) {
        Log::error("'" + body.gameObject().path() + "' has a second RigidBody; only the first one simulates");
        return;
    }
    auto p = std::make_unique<BodyProxy>();
    p->component = &body;
    btRigidBody::btRigidBodyConstructionInfo info(std::max(body.mass(), 1e-7f), nullptr, nullptr);
    p->rb = std::make_unique<btRigidBody>(info);
    p->rb->setUserPointer(p.get());
    p->rb->setUserIndex(kBodyProxy);
    p->rb->setDamping(0, 0); // drag is applied per step, the way the game's tuning expects
    p->rb->setSleepingThresholds(0.1f, 0.15f);
    p->rb->setLinearVelocity(toBt(body.velocity_));
    p->rb->setAngularVelocity(toBt(body.freezeRotation() ? Vec3(0) : body.angularVelocity_));
    body.proxy_ = p.get();
    body.world_ = this;
    w.bodyByObject[obj] = p.get();
    w.bodies.push_back(std::move(p));
    w.structureDirty = true;
}

void PhysicsWorld::removeBody(RigidBody& body) {
    BodyProxy* p = body.proxy_;
    if (!p || body.world_ != this) return;
    Impl& w = *impl_;
    body.velocity_ = toVec(p->rb->getLinearVelocity());
    body.angularVelocity_ = toVec(p->rb->getAngularVelocity());
    if (p->inWorld) w.world.removeRigidBody(p->rb.get());
    p->inWorld = false;
    for (ColliderProxy* c : p->colliders)
        c->body = nullptr;
    p->colliders.clear();
    w.bodyByObject.erase(&body.gameObject());
    body.proxy_ = nullptr;
    body.world_ = nullptr;
    std::erase_if(w.bodies, [p](const std::unique_ptr<BodyProxy>& b) { return b.get() == p; });
    w.structureDirty = true;
}

void PhysicsWorld::bodyChanged(RigidBody& body) {
    if (body.proxy_) body.proxy_->shapeDirty = true;
}

void PhysicsWorld::addCollider(Collider& collider) {
    if (collider.proxy_) return;
    Impl& w = *impl_;
    auto p = std::make_unique<ColliderProxy>();
    p->component = &collider;
    p->id = w.nextColliderId++;
    collider.proxy_ = p.get();
    collider.world_ = this;
    w.colliders.push_back(std::move(p));
    w.structureDirty = true;
}

void PhysicsWorld::removeCollider(Collider& collider) {
    ColliderProxy* p = collider.proxy_;
    if (!p || collider.world_ != this) return;
    Impl& w = *impl_;
    w.detach(*p);
    w.removeStatic(*p);
    collider.proxy_ = nullptr;
    collider.world_ = nullptr;
    std::erase_if(w.colliders, [p](const std::unique_ptr<ColliderProxy>& c) { return c.get() == p; });
    w.structureDirty = true;
}

void PhysicsWorld::colliderChanged(Collider& collider) {
    ColliderProxy* p = collider.proxy_;
    if (!p) return;
    p->shapeDirty = true;
    p->materialDirty = true;
    if (p->body) p->body->shapeDirty = true;
}

void PhysicsWorld::colliderMaterialChanged(Collider& collider) {
    if (ColliderProxy* p = collider.proxy_) p->materialDirty = true;
}

// ---- queries ----

namespace {

class ClosestRay : public btCollisionWorld::RayResultCallback {
public:
    explicit ClosestRay(int mask) : mask_(mask) {}

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderProxy* c = colliderOf(r.m_collisionObject, child);
        if (!c || !accepts(*c->component)) return m_closestHitFraction;
        if (r.m_hitFraction >= m_closestHitFraction && hit) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        hit = c;
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }

    ColliderProxy* hit = nullptr;
    btVector3 normal{0, 0, 0};

private:
    bool accepts(const Collider& c) const {
        int layer = c.gameObject().layer();
        if (layer < 0 || layer > 31 || !((unsigned(mask_) >> layer) & 1u)) return false;
        return c.isActiveAndEnabled();
    }
    int mask_;
};

} // namespace

bool PhysicsWorld::raycast(const Ray& ray, float maxDistance, RaycastHit& out, int layerMask) {
    out = RaycastHit{};
    Vec3 dir = normalizedOrZero(ray.direction);
    if (!(maxDistance > 0) || dir == Vec3(0)) return false;
    float length = std::min(maxDistance, kMaxRayLength);
    impl_->sync();
    impl_->world.updateAabbs(); // boxes of moving bodies still hold the last step's start
    btVector3 from = toBt(ray.origin), to = toBt(ray.origin + dir * length);
    ClosestRay cb(layerMask);
    impl_->world.rayTest(from, to, cb);
    if (!cb.hit) return false;
    out.distance = float(cb.m_closestHitFraction) * length;
    out.point = ray.origin + dir * out.distance;
    out.normal = normalizedOrZero(toVec(cb.normal));
    out.collider = Ref<Collider>(std::static_pointer_cast<Collider>(cb.hit->component->shared()));
    return true;
}

} // namespace topbin
