// A bullet's fire-time detection and a gravity bullet's path prediction, each
// beside the same rays cast straight on Bullet.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bench/physics/compare.hpp"
#include "bench/physics/level.hpp"
#include "engine/core/engine.hpp"
#include "engine/physics/internal/physics_system.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/combat/AS_Bullet.hpp"

using namespace eng;

namespace {

// The shooter stands on a post 45 units up in the middle of the physics
// benchmarks' level (without its bodies). A bullet resting on the post, aimed along `dir`; with
// gravity when asked.
AS_Bullet& bullet(Vec3 from, Vec3 dir, bool gravity) {
    GameObject* b = Engine::get().createObject("Bullet");
    b->layer = AS_Bullet::kBulletLayer;
    b->transform().setPosition(from);
    b->transform().setForward(dir);
    auto* rb = b->addComponent<Rigidbody>();
    rb->useGravity = gravity;
    auto* s = b->addComponent<AS_Bullet>();
    Engine::get().frame(0.02f);
    // Back on the post at its muzzle speed; no frame runs while it is measured.
    b->transform().setPosition(from);
    rb->setVelocity(dir * s->MuzzleVelocity);
    s->DestroyWhenHit = false;
    s->HitCountMax = 1 << 30;
    s->initialPosition = from;
    s->initialDirection = dir;
    s->initialVelocity = dir * s->MuzzleVelocity;
    return *s;
}

// All hits between two points, sorted by distance as the bullet sorts them.
int rawAllHits(btCollisionWorld& world, Vec3 a, Vec3 b) {
    btVector3 from(a.x, a.y, a.z), to(b.x, b.y, b.z);
    btCollisionWorld::AllHitsRayResultCallback cb(from, to);
    bench::everything(cb);
    world.rayTest(from, to, cb);
    std::vector<float> f;
    for (int i = 0; i < cb.m_hitFractions.size(); ++i) f.push_back(cb.m_hitFractions[i]);
    std::sort(f.begin(), f.end());
    benchmark::DoNotOptimize(f.data());
    return cb.m_collisionObjects.size();
}

// The nearest of all hits between two points, as the path prediction takes it.
int rawNearestHit(btCollisionWorld& world, Vec3 a, Vec3 b) {
    btVector3 from(a.x, a.y, a.z), to(b.x, b.y, b.z);
    btCollisionWorld::AllHitsRayResultCallback cb(from, to);
    bench::everything(cb);
    world.rayTest(from, to, cb);
    float nearest = 1;
    for (int i = 0; i < cb.m_hitFractions.size(); ++i)
        nearest = std::min(nearest, cb.m_hitFractions[i]);
    benchmark::DoNotOptimize(nearest);
    return cb.m_collisionObjects.size();
}

void BM_FireTimeDetection(benchmark::State& state) {
    bench::buildLevel(false);
    btCollisionWorld& world = PhysicsSystem::get().world();
    const Vec3 from{0, 45, 0};
    std::vector<Vec3> dirs;
    for (int i = 0; i < 64; ++i) {
        float a = static_cast<float>(i) * 0.098f;
        dirs.push_back(Vec3{std::sin(a), -0.08f, std::cos(a)}.normalized());
    }
    AS_Bullet& b = bullet(from, dirs[0], false);
    size_t i = 0, k = 0;
    bench::compare(
        state,
        [&] {
            Vec3 d = dirs[i++ % dirs.size()];
            b.transform().setForward(d);
            b.initialDirection = d;
            b.hittedList.clear();
            b.DetectTarget();
            b.RayShoot(true);
        },
        [&] {
            Vec3 d = dirs[k++ % dirs.size()];
            rawAllHits(world, from, from + d * 400);
            rawAllHits(world, from, from + d * 400);
        },
        "bullet");
    state.SetLabel("the detection ray and the fire-time hit ray, 400 long, over the level");
    Engine::get().clearScene(true);
}
BENCHMARK(BM_FireTimeDetection)->Unit(benchmark::kMicrosecond);

void BM_GravityPathPrediction(benchmark::State& state) {
    bench::buildLevel(false);
    btCollisionWorld& world = PhysicsSystem::get().world();
    // Over the terrain's hills and rocks without meeting a hit receiver: the
    // whole 2,000 units are walked.
    const Vec3 from{0, 45, 0};
    const Vec3 dir = Vec3{0.3f, -0.01f, 1}.normalized();
    AS_Bullet& b = bullet(from, dir, true);
    const Vec3 accel = Physics::gravity() + b.WindSpeed;
    const Vec3 v0 = b.initialVelocity;
    auto walk = [&](auto&& segment) {
        AS_Bullet::WalkPath(from, v0, accel, b.DetectorLength, b.PredictionTolerance,
                            [&](Vec3 p, Vec3 q) { return segment(p, q), false; });
    };
    // Off the clock: both sides cast the same rays and reach the same shapes
    // (the bullet's own body has none and is skipped by both).
    int segments = 0, rawHits = 0;
    walk([&](Vec3 p, Vec3 q) { ++segments, rawHits += rawNearestHit(world, p, q); });
    std::vector<RayQuery> rays;
    PhysicsSystem::get().logRays(&rays);
    b.PredictionTrajectory();
    PhysicsSystem::get().logRays(nullptr);
    int ourHits = 0;
    std::vector<RaycastHit> hits;
    for (const RayQuery& r : rays)
        ourHits += Physics::linecastAll(r.from, r.to, hits, AS_Bullet::kHitMask);
    bench::compare(
        state, [&] { b.PredictionTrajectory(); },
        [&] { walk([&](Vec3 p, Vec3 q) { rawNearestHit(world, p, q); }); }, "bullet");
    state.counters["ours_rays"] = static_cast<double>(rays.size());
    state.counters["bullet_rays"] = segments;
    state.counters["ours_hits"] = ourHits;
    state.counters["bullet_hits"] = rawHits;
    state.SetLabel("one gravity bullet's predicted path, 2,000 units");
    Engine::get().clearScene(true);
}
BENCHMARK(BM_GravityPathPrediction)->Unit(benchmark::kMicrosecond);

}  // namespace
