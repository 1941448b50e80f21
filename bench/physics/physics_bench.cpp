// Physics queries and the step, each beside the same work done directly on Bullet.
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/physics/compare.hpp"
#include "bench/physics/level.hpp"
#include "engine/core/engine.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/internal/physics_system.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"

using namespace eng;

namespace {

using bench::buildLevel;
using bench::everything;

// Both sides query the same Bullet world, the one our physics system holds, so the ratio shows
// what our raycast adds to a plain rayTest. Building the level and the directions stays outside
// the timed calls.
void BM_Raycast400(benchmark::State& state) {
    buildLevel();
    btCollisionWorld& world = PhysicsSystem::get().world();
    std::vector<Vec3> dirs;
    // The 64 directions turn by 0.098 radians each, 6.27 in all, which is just short of a full
    // circle. Each slopes slightly down: over 400 units a ray falls about 24, from height 45 to
    // about 21, so whether it hits depends on the hills and rocks in its way.
    for (int i = 0; i < 64; ++i) {
        float a = static_cast<float>(i) * 0.098f;
        dirs.push_back(Vec3{std::sin(a), -0.06f, std::cos(a)}.normalized());
    }
    const Vec3 from{0, 45, 0};
    // Each side has its own counter, so the nth call of either casts the same direction whichever
    // goes first. `i` also ends up as the number of our casts, the divisor for the hit share.
    size_t i = 0, k = 0;
    int hits = 0;
    bench::compare(
        state,
        [&] {
            RaycastHit hit;
            hits += Physics::raycast(from, dirs[i++ % dirs.size()], hit, 400);
        },
        [&] {
            Vec3 d = dirs[k++ % dirs.size()];
            btVector3 a(from.x, from.y, from.z), b = a + btVector3(d.x, d.y, d.z) * 400;
            btCollisionWorld::ClosestRayResultCallback cb(a, b);
            everything(cb);
            world.rayTest(a, b, cb);
            // Nothing else reads the result, so without this the compiler could drop work on the
            // library's side.
            benchmark::DoNotOptimize(cb.m_collisionObject);
        },
        "bullet");
    state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(i);
    state.SetLabel("one closest-hit ray, 400 long, over the level");
    Engine::get().clearScene(true);
}
BENCHMARK(BM_Raycast400)->Unit(benchmark::kMicrosecond);

void BM_SphereCast400(benchmark::State& state) {
    buildLevel();
    btCollisionWorld& world = PhysicsSystem::get().world();
    std::vector<Vec3> dirs;
    for (int i = 0; i < 64; ++i) {
        float a = static_cast<float>(i) * 0.098f;
        dirs.push_back(Vec3{std::sin(a), -0.06f, std::cos(a)}.normalized());
    }
    const Vec3 from{0, 45, 0};
    size_t i = 0, k = 0;
    int hits = 0;
    // Built once, off the clock, so the library's time holds the sweep and not the making of a
    // shape. Its radius must stay equal to the one passed to our sphereCast.
    btSphereShape ball(0.1f);
    bench::compare(
        state,
        [&] {
            RaycastHit hit;
            hits += Physics::sphereCast(from, 0.1f, dirs[i++ % dirs.size()], hit, 400);
        },
        [&] {
            Vec3 d = dirs[k++ % dirs.size()];
            btVector3 a(from.x, from.y, from.z), b = a + btVector3(d.x, d.y, d.z) * 400;
            btCollisionWorld::ClosestConvexResultCallback cb(a, b);
            everything(cb);
            // The rotation is the same at both ends, so the ball only slides from `a` to `b`.
            world.convexSweepTest(&ball, btTransform(btQuaternion::getIdentity(), a),
                                  btTransform(btQuaternion::getIdentity(), b), cb, 0);
            benchmark::DoNotOptimize(cb.m_hitCollisionObject);
        },
        "bullet");
    state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(i);
    state.SetLabel("one sphere cast, radius 0.1, 400 long, over the level");
    Engine::get().clearScene(true);
}
BENCHMARK(BM_SphereCast400)->Unit(benchmark::kMicrosecond);

void BM_2000ShortRays(benchmark::State& state) {
    buildLevel();
    btCollisionWorld& world = PhysicsSystem::get().world();
    // A bullet's predicted path cut into 2,000 one-unit steps, as the gun checks it:
    // low over the hills, so that it runs into the ground and the rocks again and again
    // (each step starts just above what lies under it, a third of them higher up).
    std::vector<Vec3> path;
    // Seeded again here so that the path doesn't depend on how many random numbers the level drew.
    Random::seed(11);
    while (path.size() < 4000) {
        Vec3 top{Random::range(-450.0f, 450.0f), 100, Random::range(-450.0f, 450.0f)};
        RaycastHit under;
        // A probe that finds nothing is drawn again, so the loop ends only when 4,000 points, two
        // for each ray, are stored.
        if (!Physics::raycast(top, {0, -1, 0}, under, 200)) continue;
        // The size is even here, so the remainder is 0, 2 or 4: two starts in three lie 0.6 up and
        // the third 3.0. A step descends about 0.89, so over level ground the low ones reach the
        // surface and the high ones end some 2.1 above it.
        float above = path.size() % 6 < 4 ? 0.6f : 3.0f;
        Vec3 a = under.point + Vec3{0, above, 0};
        path.push_back(a);
        path.push_back(a + Vec3{0.4f, -1, 0.3f}.normalized());
    }
    // Hits are counted in a separate pass before the timing, so the counting costs neither side
    // anything.
    size_t reached = 0;
    for (size_t s = 0; s < path.size(); s += 2) {
        std::vector<RaycastHit> found;
        Physics::raycastAll(path[s], path[s + 1] - path[s], found, 1);
        reached += !found.empty();
    }
    std::vector<RaycastHit> hits;
    bench::compare(
        state,
        [&] {
            for (size_t s = 0; s < path.size(); s += 2)
                Physics::raycastAll(path[s], path[s + 1] - path[s], hits, 1);
        },
        [&] {
            for (size_t s = 0; s < path.size(); s += 2) {
                // Normalizing again takes out the rounding from subtracting large coordinates, so
                // the ray is one unit long, like the length passed to ours.
                Vec3 a = path[s], d = (path[s + 1] - path[s]).normalized();
                btVector3 from(a.x, a.y, a.z), to = from + btVector3(d.x, d.y, d.z);
                btCollisionWorld::AllHitsRayResultCallback cb(from, to);
                everything(cb);
                world.rayTest(from, to, cb);
                benchmark::DoNotOptimize(cb.m_collisionObjects.size());
            }
        },
        "bullet");
    state.counters["hit_share"] = static_cast<double>(reached) / (path.size() / 2.0);
    state.SetLabel("2,000 all-hits rays of length 1, into the ground and rocks");
    Engine::get().clearScene(true);
}
BENCHMARK(BM_2000ShortRays)->Unit(benchmark::kMicrosecond);

// Gathers the distinct objects a contactTest reports. Bullet calls back for each contact point,
// and one object can give several, so an object already in the list is skipped.
struct BulletOverlap : btCollisionWorld::ContactResultCallback {
    std::vector<const btCollisionObject*> found;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // A positive distance is a gap: Bullet can report points that are near but not touching. A
        // point at 0.01 is dropped, one at -0.2 is kept.
        if (cp.getDistance() > 0) return 0;
        const btCollisionObject* o = w1->getCollisionObject();
        if (std::find(found.begin(), found.end(), o) == found.end()) found.push_back(o);
        (void)w0;
        return 0;
    }
};

void BM_OverlapSphere20(benchmark::State& state) {
    buildLevel();
    btCollisionWorld& world = PhysicsSystem::get().world();
    const Vec3 c{0, 32, 0};  // among the bodies, clear of the ground
    std::vector<Collider*> out;
    size_t found = 0;
    bench::compare(
        state, [&] { found = static_cast<size_t>(Physics::overlapSphere(c, 20, out)); },
        [&] {
            btSphereShape sphere(20);
            // The probe is never added to the world; contactTest only needs its shape and pose.
            // Making it is part of the timed work.
            btCollisionObject probe;
            probe.setCollisionShape(&sphere);
            probe.setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(c.x, c.y, c.z)));
            BulletOverlap cb;
            everything(cb);
            world.contactTest(&probe, cb);
            benchmark::DoNotOptimize(cb.found.size());
        },
        "bullet");
    state.counters["found"] = static_cast<double>(found);
    state.SetLabel("sphere of radius 20 among 200 bodies");
    Engine::get().clearScene(true);
}
BENCHMARK(BM_OverlapSphere20)->Unit(benchmark::kMicrosecond);

// The same 200 boxes tumbling onto a floor, in our world and in a bare Bullet world
// set up alike; none of them sleeps.
struct BareWorld {
    // Order matters: the world keeps pointers to the four members above it, so they must be built
    // before it and destroyed after it.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    // Bullet takes half extents, so this is a 100 x 1 x 100 floor, as on our side, and the boxes
    // below have sides of 1.
    btBoxShape floorShape{btVector3(50, 0.5f, 50)};
    btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    BareWorld() {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        btRigidBody::btRigidBodyConstructionInfo fi(0, nullptr, &floorShape);
        bodies.push_back(std::make_unique<btRigidBody>(fi));
        // The pose must be set before the body is added, since adding it computes its bounding
        // box. With the forced updates off, a step doesn't refresh the box of a static body such
        // as this one, whose mass is 0.
        bodies.back()->setWorldTransform(
            btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        world.addRigidBody(bodies.back().get());
    }
    void addBox(btVector3 p) {
        btVector3 inertia;
        // Without an inertia the body could not turn. For mass 1 and sides of 1 it is about 0.167
        // on each axis.
        boxShape.calculateLocalInertia(1, inertia);
        btRigidBody::btRigidBodyConstructionInfo bi(1, nullptr, &boxShape, inertia);
        bodies.push_back(std::make_unique<btRigidBody>(bi));
        btRigidBody& b = *bodies.back();
        b.setWorldTransform(btTransform(btQuaternion::getIdentity(), p));
        // Bullet multiplies the spin by (1 - damping)^dt, so this value, about 0.049, makes it
        // decay as exp(-0.05 t). Linear motion isn't damped.
        b.setDamping(0, 1 - std::exp(-0.05f));
        // A body rests only when its speeds are below the thresholds, which can't happen at zero.
        // This matches the sleepSpeed of 0 on our side.
        b.setSleepingThresholds(0, 0);
        world.addRigidBody(&b);
    }
    // The world doesn't own its bodies, and `bodies` is destroyed before it, so they are taken out
    // first; otherwise the world would be left with dangling pointers.
    ~BareWorld() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }
};

// Unlike a query, a step changes its world, so each side has its own. Both get the same starting
// places and one step per round, which keeps them at the same simulated time.
void BM_PhysicsStep200(benchmark::State& state) {
    Engine& e = Engine::get();
    e.clearScene(true);
    GameObject* floor = e.createObject("Floor");
    floor->transform().setPosition({0, -0.5f, 0});
    floor->addComponent<BoxCollider>()->size = {100, 1, 100};
    BareWorld bare;
    for (int i = 0; i < 200; ++i) {
        // Two layers of 10 x 10, 1.5 apart. Box 137 is in column 7, row 3 of the upper layer, at
        // (3.5, 2.2, -2.5). The lower boxes start 0.5 above the floor.
        Vec3 p{static_cast<float>(i % 10) * 1.5f - 7, 1 + static_cast<float>(i / 100) * 1.2f,
               static_cast<float>((i / 10) % 10) * 1.5f - 7};
        GameObject* box = e.createObject("Box" + std::to_string(i));
        box->transform().setPosition(p);
        box->addComponent<Rigidbody>()->sleepSpeed = 0;
        box->addComponent<BoxCollider>();
        bare.addBox(btVector3(p.x, p.y, p.z));
    }
    PhysicsSystem& sys = PhysicsSystem::get();
    const float dt = 0.02f;
    // Ten steps are 0.2 seconds, in which the bare world's boxes fall only about 0.2, so their
    // landing comes within the timed steps if enough of them run.
    for (int i = 0; i < 10; ++i) {
        sys.physicsStep(dt);
        // The fixed step equals the time passed in, so each call makes exactly one substep, with
        // nothing left over.
        bare.world.stepSimulation(dt, 1, dt);
    }
    bench::compare(
        state, [&] { sys.physicsStep(dt); }, [&] { bare.world.stepSimulation(dt, 1, dt); },
        "bullet");
    state.SetLabel("one step, 200 awake boxes on a floor");
    e.clearScene(true);
}
BENCHMARK(BM_PhysicsStep200)->Unit(benchmark::kMicrosecond);

}  // namespace
