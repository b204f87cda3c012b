// Cost of one physics step in a goal-sized world (ball, posts, crossbar, net boxes, pitch): with
// the ball in flight, with it rolling on the pitch, and of the launch ray cast. Also counts heap
// allocations per step (a steady step should make none).

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

using topbin::bench::gAllocations;

using namespace topbin;

namespace {

constexpr float kStep = 0.008f;

void box(Engine& e, const char* name, const char* tag, Vec3 pos, Vec3 size) {
    SceneObject& o = e.createObject(name);
    o.setTag(tag);
    o.transform().setPosition(pos);
    o.addComponent<BoxCollider>().setSize(size);
}

/// The goal mouth 7.32 x 2.44 m at z = 0 with its net, on a 100 m pitch, and a ball.
RigidBody& buildGoal(Engine& e) {
    box(e, "Pitch", "Untagged", {0, -0.5f, 0}, {100, 1, 100});
    box(e, "PoleLeft", "Obstacle", {-3.72f, 1.22f, 0}, {0.12f, 2.44f, 0.12f});
    box(e, "PoleRight", "Obstacle", {3.72f, 1.22f, 0}, {0.12f, 2.44f, 0.12f});
    box(e, "Crossbar", "Obstacle", {0, 2.5f, 0}, {7.56f, 0.12f, 0.12f});
    box(e, "NetBack", "Net", {0, 1.22f, 2}, {7.6f, 2.5f, 0.04f});
    box(e, "NetTop", "Net", {0, 2.5f, 1}, {7.6f, 0.04f, 2});
    box(e, "NetLeft", "Net", {-3.8f, 1.22f, 1}, {0.04f, 2.5f, 2});
    box(e, "NetRight", "Net", {3.8f, 1.22f, 1}, {0.04f, 2.5f, 2});
    SceneObject& ball = e.createObject("Ball");
    ball.setTag("Ball");
    auto& s = ball.addComponent<SphereCollider>();
    s.setRadius(0.11f);
    s.setBounciness(0.5f);
    auto& rb = ball.addComponent<RigidBody>();
    rb.setMass(0.43f);
    rb.setContinuous(true);
    return rb;
}

void launch(RigidBody& rb) {
    rb.setPosition({0, 0.5f, -30});
    rb.setVelocity({0.5f, 9, 30}); // a high ball: about 1.8 s in the air before the pitch
}

void BM_PhysicsStepBallInFlight(benchmark::State& state) {
    Log::setEcho(false);
    Engine engine;
    engine.time().setFixedDeltaTime(kStep);
    RigidBody& rb = buildGoal(engine);
    PhysicsWorld& world = engine.physics();
    launch(rb);
    world.step(kStep);
    int n = 0;
    long allocations = 0, steps = 0;
    for (auto _ : state) {
        if (++n == 100) { // 0.8 s: relaunch well before it lands or reaches the goal
            n = 0;
            launch(rb);
        }
        long before = gAllocations.load(std::memory_order_relaxed);
        world.step(kStep);
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
        ++steps;
    }
    state.counters["allocs/step"] = double(allocations) / double(steps);
}
BENCHMARK(BM_PhysicsStepBallInFlight);

void BM_PhysicsStepBallRolling(benchmark::State& state) {
    Log::setEcho(false);
    Engine engine;
    engine.time().setFixedDeltaTime(kStep);
    RigidBody& rb = buildGoal(engine);
    PhysicsWorld& world = engine.physics();
    auto roll = [&] {
        rb.setPosition({0, 0.11f, -30});
        rb.setVelocity({0, 0, 3});
    };
    roll();
    for (int i = 0; i < 20; ++i)
        world.step(kStep); // settled on the pitch
    int n = 0;
    long allocations = 0, steps = 0;
    for (auto _ : state) {
        if (++n == 1000) {
            n = 0;
            roll();
        }
        long before = gAllocations.load(std::memory_order_relaxed);
        world.step(kStep);
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
        ++steps;
    }
    state.counters["allocs/step"] = double(allocations) / double(steps);
}
BENCHMARK(BM_PhysicsStepBallRolling);

void BM_RaycastToPitch(benchmark::State& state) {
    Log::setEcho(false);
    Engine engine;
    buildGoal(engine);
    Ray ray{{0, 1.7f, -35}, glm::normalize(Vec3(0.1f, -0.2f, 1))};
    RaycastHit hit;
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.physics().raycast(ray, 100, hit));
}
BENCHMARK(BM_RaycastToPitch);

} // namespace

BENCHMARK_MAIN();
