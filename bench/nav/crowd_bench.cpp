// One crowd update of 100 walking agents: our agents' frame beside dtCrowd::update
// on an identical crowd.
#include <DetourCrowd.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/physics/compare.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/nav/internal/nav_mesh.hpp"
#include "engine/nav/internal/nav_mesh_cache.hpp"
#include "engine/nav/internal/navigation_system.hpp"
#include "engine/nav/nav_mesh_agent.hpp"
#include "engine/nav/nav_mesh_surface.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/rigidbody.hpp"

using namespace eng;

namespace {

// The agent radius our crowd was started with (Detour sizes its neighbour grid's
// cells from it), for the library's crowd to start alike.
float crowdRadius(const dtCrowd& ours) { return ours.getGrid()->getCellSize() / 3; }

void BM_CrowdUpdate100(benchmark::State& state) {
    std::string cache = std::filesystem::temp_directory_path().string() + "/brakenfall-bench-nav";
    NavMeshCache::setFolder(cache);
    NavMeshCache::setShippedFolder(cache + "/none");
    Engine& e = Engine::get();
    e.clearScene(true);
    Random::seed(3);
    // A 120 x 120 yard with 40 crates in it.
    GameObject* floor = e.createObject("Floor");
    floor->transform().setPosition({0, -0.5f, 0});
    floor->addComponent<BoxCollider>()->size = {120, 1, 120};
    for (int i = 0; i < 40; ++i) {
        GameObject* crate = e.createObject("Crate" + std::to_string(i));
        crate->transform().setPosition(
            {Random::range(-50.0f, 50.0f), 1, Random::range(-50.0f, 50.0f)});
        crate->addComponent<BoxCollider>()->size = {3, 2, 3};
    }
    e.createObject("Navigation")->addComponent<NavMeshSurface>();
    NavMesh* mesh = NavMesh::active();
    if (!mesh) {
        state.SkipWithError("no navigation mesh");
        return;
    }

    // Ours: 100 agents walking between random points.
    std::vector<NavMeshAgent*> agents;
    auto somewhere = [&] {
        Vec3 p;
        mesh->samplePosition({Random::range(-55.0f, 55.0f), 0, Random::range(-55.0f, 55.0f)}, 5, p);
        return p;
    };
    std::vector<Vec3> starts, goals;
    for (int i = 0; i < 100; ++i) {
        starts.push_back(somewhere());
        goals.push_back(somewhere());
        GameObject* g = e.createObject("Agent" + std::to_string(i));
        g->transform().setPosition(starts.back());
        agents.push_back(g->addComponent<NavMeshAgent>());
        agents.back()->setDestination(goals.back());
    }

    // The library's: the same agents in a crowd of its own on the same mesh.
    NavigationSystem::get().update(0);  // our crowd in place, to copy its settings
    dtCrowd* crowd = dtAllocCrowd();
    crowd->init(128, crowdRadius(*NavigationSystem::get().crowd()), &mesh->detour());
    for (int i = 0; i < 4; ++i)
        crowd->setObstacleAvoidanceParams(
            i, NavigationSystem::get().crowd()->getObstacleAvoidanceParams(i));
    std::vector<int> ids;
    const float ext[3] = {2, 4, 2};
    for (int i = 0; i < 100; ++i) {
        dtCrowdAgentParams p{};
        p.radius = 0.5f;
        p.height = 2;
        p.maxAcceleration = 8;
        p.maxSpeed = 3.5f;
        p.collisionQueryRange = 6;
        p.pathOptimizationRange = 15;
        p.separationWeight = 2;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                        DT_CROWD_SEPARATION | DT_CROWD_OBSTACLE_AVOIDANCE;
        p.obstacleAvoidanceType = 2;
        const float s[3] = {starts[i].x, starts[i].y, starts[i].z};
        ids.push_back(crowd->addAgent(s, &p));
        const float g[3] = {goals[i].x, goals[i].y, goals[i].z};
        dtPolyRef ref;
        float nearest[3];
        mesh->query().findNearestPoly(g, ext, crowd->getFilter(0), &ref, nearest);
        crowd->requestMoveTarget(ids.back(), ref, nearest);
    }

    NavigationSystem& nav = NavigationSystem::get();
    const float dt = 0.02f;
    // Both crowds patrol alike: each agent turns back between its two points once
    // within a unit of the one it walks to.
    std::vector<int> legOurs(100, 1), legLib(100, 1);
    auto near = [](Vec3 a, Vec3 b) {
        return (a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z) < 1;
    };
    bench::compare(
        state,
        [&] {
            nav.update(dt);
            for (int i = 0; i < 100; ++i) {
                const Vec3& goal = legOurs[i] ? goals[i] : starts[i];
                if (near(agents[i]->nextPosition(), goal)) {
                    legOurs[i] ^= 1;
                    agents[i]->setDestination(legOurs[i] ? goals[i] : starts[i]);
                }
            }
        },
        [&] {
            crowd->update(dt, nullptr);
            for (int i = 0; i < 100; ++i) {
                const dtCrowdAgent* ag = crowd->getAgent(ids[i]);
                const Vec3& goal = legLib[i] ? goals[i] : starts[i];
                if (near({ag->npos[0], ag->npos[1], ag->npos[2]}, goal)) {
                    legLib[i] ^= 1;
                    const Vec3& t = legLib[i] ? goals[i] : starts[i];
                    const float g[3] = {t.x, t.y, t.z};
                    dtPolyRef ref;
                    float nearest[3];
                    mesh->query().findNearestPoly(g, ext, crowd->getFilter(0), &ref, nearest);
                    crowd->requestMoveTarget(ids[i], ref, nearest);
                }
            }
        },
        "detour");
    state.SetLabel("100 agents, one crowd update");
    dtFreeCrowd(crowd);
    e.clearScene(true);
}
BENCHMARK(BM_CrowdUpdate100)->Unit(benchmark::kMicrosecond);

// Creatures walking as the game's do (an agent driving a kinematic body with a
// capsule each) on a field that grows with their number, so that each meets as
// many others: a whole frame of the engine (navigation, physics, the rest) per
// creature should not grow with the count. Beside it, the library calls such a
// frame makes: a Detour crowd of the same agents on the same mesh, and a Bullet
// world of as many kinematic capsules put where their agents are and stepped.
// A creature's work is the same at 100 and at 1,000 (as many instructions), but
// 1,000 creatures' agents, mesh and bodies do not stay in the core's first-level
// data cache as 100 do (twice the misses a creature), so each costs about a third
// more, on the bare libraries as on ours.
void BM_CreaturesWalking(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::string cache = std::filesystem::temp_directory_path().string() + "/brakenfall-bench-nav";
    NavMeshCache::setFolder(cache);
    NavMeshCache::setShippedFolder(cache + "/none");
    Engine& e = Engine::get();
    e.clearScene(true);
    Random::seed(5);
    // 144 m2 and a third of a rock for each, at every size.
    const float half = 6 * std::sqrt(static_cast<float>(count));
    const int rocks = std::max(count / 3, 1);
    GameObject* floor = e.createObject("Floor");
    floor->transform().setPosition({0, -0.5f, 0});
    floor->addComponent<BoxCollider>()->size = {2 * half, 1, 2 * half};
    for (int i = 0; i < rocks; ++i) {
        GameObject* rock = e.createObject("Rock" + std::to_string(i));
        rock->transform().setPosition(
            {Random::range(-half + 5, half - 5), 1, Random::range(-half + 5, half - 5)});
        rock->addComponent<BoxCollider>()->size = {3, 2, 3};
    }
    auto* surface = e.createObject("Navigation")->addComponent<NavMeshSurface>();
    surface->maxAgents = count;
    NavMesh* mesh = NavMesh::active();
    if (!mesh) {
        state.SkipWithError("no navigation mesh");
        return;
    }
    auto somewhere = [&] {
        Vec3 p;
        while (!mesh->samplePosition(
            {Random::range(-half + 1, half - 1), 0, Random::range(-half + 1, half - 1)}, 1, p)) {
        }
        return p;
    };
    std::vector<NavMeshAgent*> agents;
    std::vector<Vec3> a, b;
    for (int i = 0; i < count; ++i) {
        a.push_back(somewhere());
        // Each walks to and fro over about 10 m near its start, as animals patrol,
        // to a point on the field (one off it would be a longer walk to its edge).
        Vec3 to, at;
        do at = a.back() + Vec3{Random::range(-14.0f, 14.0f), 0, Random::range(-14.0f, 14.0f)};
        while (std::abs(at.x) > half - 1 || std::abs(at.z) > half - 1 ||
               !mesh->samplePosition(at, 1, to));
        b.push_back(to);
        GameObject* g = e.createObject("Creature" + std::to_string(i));
        g->transform().setPosition(a.back());
        auto* body = g->addComponent<Rigidbody>();
        body->isKinematic = true;
        body->useGravity = false;
        g->addComponent<CapsuleCollider>()->center = {0, 1, 0};
        agents.push_back(g->addComponent<NavMeshAgent>());
        agents.back()->setDestination(b.back());
    }
    std::vector<int> leg(static_cast<size_t>(count), 1);
    for (int i = 0; i < 30; ++i) e.frame(1.0f / 60);

    // The library's: the same agents in a crowd of its own, sized as ours, and a
    // world of the static field and one kinematic capsule per agent.
    NavigationSystem& nav = NavigationSystem::get();
    dtCrowd* crowd = dtAllocCrowd();
    crowd->init(count, crowdRadius(*nav.crowd()), &mesh->detour());
    for (int i = 0; i < 4; ++i)
        crowd->setObstacleAvoidanceParams(i, nav.crowd()->getObstacleAvoidanceParams(i));
    const float ext[3] = {2, 4, 2};
    auto walkTo = [&](int id, Vec3 t) {
        const float g[3] = {t.x, t.y, t.z};
        dtPolyRef ref;
        float nearest[3];
        mesh->query().findNearestPoly(g, ext, crowd->getFilter(0), &ref, nearest);
        crowd->requestMoveTarget(id, ref, nearest);
    };
    std::vector<int> ids;
    for (int i = 0; i < count; ++i) {
        const dtCrowdAgent* ours = nav.crowd()->getAgent(i);
        dtCrowdAgentParams p = ours->params;
        Vec3 at = agents[i]->nextPosition();
        const float s[3] = {at.x, at.y, at.z};
        ids.push_back(crowd->addAgent(s, &p));
        walkTo(ids.back(), leg[i] ? b[i] : a[i]);
    }
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    broadphase.m_deferedcollide = true;  // as ours: moved objects' pairs found once a step
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setForceUpdateAllAabbs(false);
    btBoxShape floorShape(btVector3(half, 0.5f, half)), rockShape(btVector3(1.5f, 1, 1.5f));
    btCapsuleShape capsule(0.5f, 1);
    std::vector<std::unique_ptr<btRigidBody>> statics, bodies;
    auto addStatic = [&](btCollisionShape* shape, btVector3 at) {
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape);
        statics.push_back(std::make_unique<btRigidBody>(info));
        statics.back()->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        world.addRigidBody(statics.back().get(), 1, 4 | 16);
    };
    addStatic(&floorShape, btVector3(0, -0.5f, 0));
    for (int i = 0; i < rocks; ++i) {
        Vec3 p = e.findPath("Rock" + std::to_string(i))->transform().position();
        addStatic(&rockShape, btVector3(p.x, p.y, p.z));
    }
    for (int i = 0; i < count; ++i) {
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &capsule);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        btRigidBody& r = *bodies.back();
        r.setCollisionFlags(r.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        Vec3 p = agents[i]->nextPosition();
        r.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y + 1, p.z)));
        world.addRigidBody(&r, 2, 4 | 8 | 16);
        r.forceActivationState(DISABLE_DEACTIVATION);
    }
    std::vector<int> legLib = leg;
    const float dt = 1.0f / 60, step = Time::fixedDeltaTime();
    float pending = 0;
    double detourTime = 0;
    bench::compare(
        state,
        [&] {
            e.frame(dt);
            for (int i = 0; i < count; ++i) {
                const Vec3& goal = leg[i] ? b[i] : a[i];
                Vec3 p = agents[i]->nextPosition();
                if ((p.x - goal.x) * (p.x - goal.x) + (p.z - goal.z) * (p.z - goal.z) < 1) {
                    leg[i] ^= 1;
                    agents[i]->setDestination(leg[i] ? b[i] : a[i]);
                }
            }
        },
        [&] {
            for (pending += dt; pending >= step; pending -= step)
                world.stepSimulation(step, 1, step);
            auto t1 = std::chrono::steady_clock::now();
            crowd->update(dt, nullptr);
            detourTime +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
            for (int i = 0; i < count; ++i) {
                const dtCrowdAgent* ag = crowd->getAgent(ids[i]);
                btRigidBody& r = *bodies[static_cast<size_t>(i)];
                btVector3 v(ag->vel[0], 0, ag->vel[2]);
                btQuaternion turn = v.length2() > 0.01f
                                        ? btQuaternion(btVector3(0, 1, 0), std::atan2(v.x(), v.z()))
                                        : r.getWorldTransform().getRotation();
                r.setWorldTransform(
                    btTransform(turn, btVector3(ag->npos[0], ag->npos[1] + 1, ag->npos[2])));
                world.updateSingleAabb(&r);
                const Vec3& goal = legLib[i] ? b[i] : a[i];
                float dx = ag->npos[0] - goal.x, dz = ag->npos[2] - goal.z;
                if (dx * dx + dz * dz < 1) {
                    legLib[i] ^= 1;
                    walkTo(ids[i], legLib[i] ? b[i] : a[i]);
                }
            }
        },
        "library");
    // How much of the library side is Detour's (the rest is Bullet's): where its
    // growth with the count comes from.
    double library = state.counters["library_us"].value * 1e-6;
    state.counters["detour_share"] = library > 0 ? detourTime / library : 0;
    state.counters["per_creature_us"] = benchmark::Counter(state.counters["ours_us"].value / count,
                                                           benchmark::Counter::kAvgIterations);
    state.counters["agents_in_crowd"] = nav.agentCount();
    for (auto& r : bodies) world.removeRigidBody(r.get());
    for (auto& r : statics) world.removeRigidBody(r.get());
    dtFreeCrowd(crowd);
    e.clearScene(true);
}
BENCHMARK(BM_CreaturesWalking)
    ->ArgName("creatures")
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
