// One frame of physics in a level-sized world: our PhysicsSystem step plus the player's 15 rays, next to
// a bare Bullet loop doing the same work (step, trigger overlaps from the manifolds, contact starts,
// the same rays). Both run in one program so the figures are comparable.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "level_layout.h"
#include "platform/core/engine.h"
#include "platform/core/script.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/register_physics.h"
#include "platform/physics/rigidbody.h"

namespace {

using namespace hp;
using hp::bench::LevelLayout;

// 50 steps per second, used by both worlds.
constexpr float kStep = 0.02f;

// A trigger zone's script: counts who comes and goes, so dispatch reaches real hooks.
class ZoneCounter : public Script {
  public:
    int enters = 0, stays = 0, leaves = 0;
    void onTriggerEnter(Collider&) override { ++enters; }
    void onTriggerStay(Collider&) override { ++stays; }
    void onTriggerLeave(Collider&) override { ++leaves; }
};

// Gives each ball a collision hook, so contact starts go through script dispatch just as the
// zones' overlaps do.
class BallCounter : public Script {
  public:
    int hits = 0;
    void onCollisionEnter(const Collision&) override { ++hits; }
};

// Builds the layout from engine objects and components. The system, zone and ball pointers are
// borrowed from the engine member, so they hold only while it and its objects live.
struct OurLevel {
    explicit OurLevel(const LevelLayout& level) : layout(level) {
        registerPhysicsTypes(engine.registry());
        system = &engine.addSystem(std::make_unique<PhysicsSystem>());
        // No gravity here, and no friction and full bounciness on the colliders below, so the
        // balls keep moving for the whole run as they do in BareLevel.
        system->physics().setGravity({0, 0, 0});
        for (const auto& w : level.walls) {
            GameObject& o = engine.createObject("Wall");
            o.transform().setPosition(w.center);
            auto& box = o.addComponent<BoxCollider>();
            // The layout stores half extents and the collider takes full size: a stub's 1.2
            // becomes 2.4.
            box.size = w.halfExtents * 2.0f;
            box.friction = 0;
            box.bounciness = 1;
        }
        for (const auto& t : level.triggers) {
            GameObject& o = engine.createObject("Zone");
            o.transform().setPosition(t.center);
            auto& box = o.addComponent<BoxCollider>();
            box.size = t.halfExtents * 2.0f;
            box.isTrigger = true;
            zones.push_back(&o.addComponent<ZoneCounter>());
        }
        for (const auto& b : level.balls) {
            GameObject& o = engine.createObject("Ball");
            o.transform().setPosition(b.position);
            auto& sphere = o.addComponent<SphereCollider>();
            sphere.radius = b.radius;
            sphere.friction = 0;
            sphere.bounciness = 1;
            auto& rb = o.addComponent<Rigidbody>();
            rb.useGravity = false;
            rb.angularDrag = 0;
            balls.push_back(&o.addComponent<BallCounter>());
            rb.setVelocity(b.velocity);
        }
        GameObject& player = engine.createObject("Player");
        player.transform().setPosition(level.player);
        auto& cc = player.addComponent<CharacterController>();
        cc.radius = 0.4f;
        cc.height = 1.8f;
        // Comes last because sizes, radii and velocities are set after each component is added.
        system->flush();
    }
    int rays() {
        int hits = 0;
        // Rays start 0.7 above the capsule centre, so at height 1.6 for a player centred at 0.9.
        // BareLevel::rays uses the same origin.
        for (const Vec3& d : layout.rayDirections)
            hits +=
                system->physics().raycast(layout.player + Vec3{0, 0.7f, 0}, d, layout.rayLength).has_value();
        return hits;
    }
    void step() { system->physicsStep(kStep); }
    // Adds up all zones since construction, warm-up included; callers subtract an earlier reading.
    int enters() const {
        int n = 0;
        for (auto* z : zones) n += z->enters;
        return n;
    }

    LevelLayout layout;
    Engine engine;
    PhysicsSystem* system = nullptr;
    std::vector<ZoneCounter*> zones;
    std::vector<BallCounter*> balls;
};

// The same world straight on Bullet, written the way one would without an engine layer.
struct BareLevel {
    // `tuned`: static bounding boxes are not refreshed every step (the one Bullet setting our layer
    // changes from its default), to show what the engine layer itself costs.
    explicit BareLevel(const LevelLayout& level, bool tuned = false) : layout(level) {
        world.setGravity(btVector3(0, 0, 0));
        world.setForceUpdateAllAabbs(!tuned);
        for (const auto& w : level.walls)
            add(std::make_unique<btBoxShape>(toBt(w.halfExtents)), w.center, 0, false);
        for (const auto& t : level.triggers)
            add(std::make_unique<btBoxShape>(toBt(t.halfExtents)), t.center, 0, true);
        for (const auto& b : level.balls) {
            btRigidBody* body = add(std::make_unique<btSphereShape>(b.radius), b.position, 1, false);
            body->setLinearVelocity(toBt(b.velocity));
            // Balls start at speed 4, far above the 0.05 linear threshold, so they are not put to
            // sleep while they move like that.
            body->setSleepingThresholds(0.05f, 0.1f);
            // Bullet sweeps a body only when it moves further than this in one step. A radius of
            // 0.3 gives 0.6, while speed 4 covers 4 * 0.02 = 0.08, so the sweep stays out of the
            // usual step.
            body->setCcdMotionThreshold(b.radius * 2);
            body->setCcdSweptSphereRadius(b.radius * 0.5f);
        }
        // Bullet's capsule height is the distance between the two cap centres: 1.0 + 2 * 0.4 =
        // 1.8, the height OurLevel gives its controller.
        player = add(std::make_unique<btCapsuleShape>(0.4f, 1.0f), level.player, 0, false);
        player->setCollisionFlags(player->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        player->setActivationState(DISABLE_DEACTIVATION);
    }
    // The bodies vector is declared after the world and so is destroyed before it. Taking the
    // bodies out first keeps the world from touching freed ones in its own destructor.
    ~BareLevel() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }
    static btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
    // Makes a body, registers it and takes ownership of it and its shape. Mass 0 makes it static
    // with zero inertia. The returned pointer stays valid as the vector grows, since the vector
    // moves only the owning pointers.
    btRigidBody* add(std::unique_ptr<btCollisionShape> shape, Vec3 at, float mass, bool trigger) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        // There is no motion state, so the start transform set below is what places the body.
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
        info.m_startWorldTransform.setOrigin(toBt(at));
        info.m_friction = 0;
        info.m_restitution = 1;
        auto body = std::make_unique<btRigidBody>(info);
        if (trigger)
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        // User index 1 marks a trigger; step uses it to sort pairs and SkipPlayer to ignore zones.
        // The no-response flag alone still lets Bullet collect contact points, which is how
        // overlaps are found.
        body->setUserIndex(trigger ? 1 : 0);
        world.addRigidBody(body.get());
        // Bullet keeps only a raw pointer to the shape, so it has to live as long as the body.
        shapes.push_back(std::move(shape));
        bodies.push_back(std::move(body));
        return bodies.back().get();
    }
    void step() {
        // Zero substeps makes Bullet advance by exactly the time given, without gathering or
        // interpolating leftover time, so one call is one step.
        world.stepSimulation(kStep, 0, kStep);
        // Overlaps and contacts from the manifolds, compared with the previous step.
        nowTriggers.clear();
        nowContacts.clear();
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            if (m->getNumContacts() == 0) continue;
            // A manifold can hold points that are near but not touching, with a positive distance.
            // Only the smallest decides: 0.01 and -0.002 give -0.002, which counts, while 0.01
            // alone is dropped below.
            float closest = m->getContactPoint(0).getDistance();
            for (int j = 1; j < m->getNumContacts(); ++j)
                closest = std::min(closest, m->getContactPoint(j).getDistance());
            const bool trigger = m->getBody0()->getUserIndex() == 1 || m->getBody1()->getUserIndex() == 1;
            if (closest > 0) continue;
            auto key = std::make_pair(m->getBody0(), m->getBody1());
            (trigger ? nowTriggers : nowContacts).push_back(key);
        }
        // Sorted so that the searches here, and those of the next step, can be binary.
        std::sort(nowTriggers.begin(), nowTriggers.end());
        std::sort(nowContacts.begin(), nowContacts.end());
        // A pair absent from the previous step has just begun, and the negated search result adds
        // 1 for it. A lasting overlap adds 0.
        for (const auto& k : nowTriggers) enters += !std::binary_search(triggers.begin(), triggers.end(), k);
        for (const auto& k : nowContacts) starts += !std::binary_search(contacts.begin(), contacts.end(), k);
        // The current lists become the previous ones, already sorted. Swapping also keeps their
        // storage, so steps stop allocating once the lists have grown.
        triggers.swap(nowTriggers);
        contacts.swap(nowContacts);
    }
    // Closest-hit callback that ignores trigger zones and the player, because each ray starts
    // inside the player's own capsule. The override replaces Bullet's group and mask test instead
    // of adding to it.
    struct SkipPlayer : btCollisionWorld::ClosestRayResultCallback {
        SkipPlayer(const btVector3& a, const btVector3& b, const btCollisionObject* p)
            : ClosestRayResultCallback(a, b), player(p) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            return o != player && o->getUserIndex() != 1;
        }
        const btCollisionObject* player;
    };
    int rays() {
        int hits = 0;
        const btVector3 eye = toBt(layout.player + Vec3{0, 0.7f, 0});
        for (const Vec3& d : layout.rayDirections) {
            // rayTest takes end points, so the unit direction is scaled by the length, 2 by
            // default.
            const btVector3 to = eye + toBt(d) * layout.rayLength;
            SkipPlayer cb(eye, to, player);
            world.rayTest(eye, to, cb);
            hits += cb.hasHit();
        }
        return hits;
    }

    LevelLayout layout;
    // The world keeps pointers to these four parts, so they are declared before it: built first
    // and destroyed after it.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    btRigidBody* player = nullptr;
    using Pair = std::pair<const btCollisionObject*, const btCollisionObject*>;
    // The first two lists hold the pairs of the previous step, the other two those being gathered.
    std::vector<Pair> triggers, contacts, nowTriggers, nowContacts;
    int enters = 0, starts = 0;
};

// Warm both worlds up the same way so the balls are spread out and moving.
constexpr int kWarmUpSteps = 50;

void BM_OurStepAndRays(benchmark::State& state) {
    OurLevel level(hp::bench::makeLevel());
    for (int i = 0; i < kWarmUpSteps; ++i) level.step();
    // Read after the warm-up, so the counter covers only the timed steps.
    const int before = level.enters();
    for (auto _ : state) {
        level.step();
        benchmark::DoNotOptimize(level.rays());
    }
    state.counters["triggerEnters/step"] = benchmark::Counter(static_cast<double>(level.enters() - before) /
                                                              static_cast<double>(state.iterations()));
}
BENCHMARK(BM_OurStepAndRays)->Unit(benchmark::kMicrosecond);

void BM_BareStepAndRays(benchmark::State& state) {
    // Uses Bullet's default of refreshing every bounding box each step; the side-by-side benchmark
    // can turn that off.
    BareLevel level(hp::bench::makeLevel());
    for (int i = 0; i < kWarmUpSteps; ++i) level.step();
    const int before = level.enters;
    for (auto _ : state) {
        level.step();
        benchmark::DoNotOptimize(level.rays());
    }
    state.counters["triggerEnters/step"] = benchmark::Counter(static_cast<double>(level.enters - before) /
                                                              static_cast<double>(state.iterations()));
}
BENCHMARK(BM_BareStepAndRays)->Unit(benchmark::kMicrosecond);

// Same world without rays, so the gap to BM_OurStepAndRays is roughly their cost.
void BM_OurStep(benchmark::State& state) {
    OurLevel level(hp::bench::makeLevel());
    for (int i = 0; i < kWarmUpSteps; ++i) level.step();
    for (auto _ : state) level.step();
}
BENCHMARK(BM_OurStep)->Unit(benchmark::kMicrosecond);

void BM_BareStep(benchmark::State& state) {
    BareLevel level(hp::bench::makeLevel());
    for (int i = 0; i < kWarmUpSteps; ++i) level.step();
    for (auto _ : state) level.step();
}
BENCHMARK(BM_BareStep)->Unit(benchmark::kMicrosecond);

void BM_OurRays15(benchmark::State& state) {
    OurLevel level(hp::bench::makeLevel());
    // Stepped once and then left still, so each iteration casts the same rays at the same scene
    // and one hit count stands for all.
    level.step();
    int hits = 0;
    for (auto _ : state) hits = level.rays();
    state.counters["hits"] = hits;
}
BENCHMARK(BM_OurRays15)->Unit(benchmark::kMicrosecond);

void BM_BareRays15(benchmark::State& state) {
    BareLevel level(hp::bench::makeLevel());
    level.step();
    int hits = 0;
    for (auto _ : state) hits = level.rays();
    state.counters["hits"] = hits;
}
BENCHMARK(BM_BareRays15)->Unit(benchmark::kMicrosecond);

// Both worlds stepped alternately in one loop, each timed on its own, so load on the machine hits both
// alike; reports the two times and their ratio.
void BM_StepAndRaysSideBySide(benchmark::State& state) {
    const bool withRays = state.range(0) != 0;
    OurLevel ours(hp::bench::makeLevel());
    // The second argument selects the tuned Bullet world, the first whether rays are cast.
    BareLevel bare(hp::bench::makeLevel(), state.range(1) != 0);
    for (int i = 0; i < kWarmUpSteps; ++i) {
        ours.step();
        bare.step();
    }
    using Clock = std::chrono::steady_clock;
    double oursSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        ours.step();
        if (withRays) benchmark::DoNotOptimize(ours.rays());
        // This one reading ends our span and starts the bare one, so no time falls between the
        // two.
        const auto t1 = Clock::now();
        bare.step();
        if (withRays) benchmark::DoNotOptimize(bare.rays());
        const auto t2 = Clock::now();
        const double a = std::chrono::duration<double>(t1 - t0).count();
        const double b = std::chrono::duration<double>(t2 - t1).count();
        oursSeconds += a;
        bareSeconds += b;
        // Only our time is handed to the library, so its reported time and choice of iteration
        // count follow our world. The bare figure appears only in the counters.
        state.SetIterationTime(a);
    }
    const double n = static_cast<double>(state.iterations());
    // Mean per iteration in microseconds: 0.5 s over 1000 iterations gives 500.
    state.counters["ours_us"] = oursSeconds / n * 1e6;
    state.counters["bare_us"] = bareSeconds / n * 1e6;
    // Above 1 means our layer took longer.
    state.counters["ratio"] = oursSeconds / bareSeconds;
}
BENCHMARK(BM_StepAndRaysSideBySide)
    ->ArgNames({"rays", "tunedBare"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({0, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The player's capsule mover walking around the pillars, one move per step (sliding along what it
// meets, stepping, with a little stick-to-ground), without the world step.
void BM_OurMoverMove(benchmark::State& state) {
    OurLevel level(hp::bench::makeLevel());
    // The lookup relies on the name OurLevel gives the player object.
    auto* cc = level.engine.find("Player")->getComponent<CharacterController>();
    cc->move({0, -0.1f, 0});
    int i = 0;
    for (auto _ : state) {
        // The heading turns one degree per move and each move asks for 4 * 0.02 = 0.08 across and
        // 0.04 down. Unhindered, 360 moves would close a circle of about 28.8 round, wide enough
        // to meet pillars on the 3 m grid.
        const float yaw = static_cast<float>(i++ % 360) * kDegToRad;
        benchmark::DoNotOptimize(cc->move(Vec3{std::sin(yaw), -0.5f, std::cos(yaw)} * (4.0f * kStep)));
    }
}
BENCHMARK(BM_OurMoverMove)->Unit(benchmark::kMicrosecond);

// A whole engine frame at 50 frames per second: one physics step inside the engine's frame loop.
void BM_OurEngineFrame(benchmark::State& state) {
    OurLevel level(hp::bench::makeLevel());
    // The warm-up also goes through runFrame, where BM_OurStep calls the physics step directly.
    for (int i = 0; i < kWarmUpSteps; ++i) level.engine.runFrame(kStep);
    for (auto _ : state) level.engine.runFrame(kStep);
}
BENCHMARK(BM_OurEngineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
