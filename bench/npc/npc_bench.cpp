// A level frame with 10, 100 and 400 active characters: soldiers that patrol
// or chase and shoot on the navigation mesh and beasts that charge and bite,
// each with its brain, agent or rigid body, animation and hit zones. Beside it,
// the raw library calls such a frame makes: one Detour crowd update over the
// same agents, the rays the characters cast in a frame recorded between ours,
// and the placing calls our sync made in it made again with the same values
// around its Bullet step (see bench/placing_replay.hpp). Both sides' calls are counted per frame.
#include <DetourCrowd.h>
#include <btBulletDynamicsCommon.h>

#include <filesystem>
#include <string>

#include "bench/physics/compare.hpp"
#include "bench/placing_replay.hpp"
#include "engine/anim/animator.hpp"
#include "engine/assets/template_ref.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/nav/internal/nav_mesh.hpp"
#include "engine/nav/internal/nav_mesh_cache.hpp"
#include "engine/nav/internal/navigation_system.hpp"
#include "engine/nav/nav_mesh_surface.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/internal/physics_system.hpp"
#include "engine/platform/paths.hpp"
#include "game/combat/DamageManager.hpp"
#include "game/npc/EnemyAI.hpp"
#include "game/npc/SharkAI.hpp"

using namespace eng;

namespace {

const char* kSoldiers[] = {"templates/soldiers/Guard", "templates/soldiers/Officer",
                           "templates/soldiers/Sniper", "templates/soldiers/SoldierA",
                           "templates/soldiers/SoldierB"};
const char* kBeasts[] = {"templates/beasts/RaptorBeast", "templates/beasts/TRexBeast"};

// A 240 x 240 yard with crates, baked once; the player stands in one corner and
// cannot die, so every brain stays busy.
GameObject* buildYard() {
    std::string cache = std::filesystem::temp_directory_path().string() + "/brakenfall-bench-npc";
    NavMeshCache::setFolder(cache);
    NavMeshCache::setShippedFolder(cache + "/none");
    paths::setAssetsRoot(std::string(BRAKENFALL_SOURCE_DIR) + "/assets");
    Engine& e = Engine::get();
    e.clearScene(true);
    Random::seed(5);
    GameObject* floor = e.createObject("Floor");
    floor->transform().setPosition({0, -0.5f, 0});
    floor->addComponent<BoxCollider>()->size = {240, 1, 240};
    for (int i = 0; i < 60; ++i) {
        GameObject* crate = e.createObject("Crate" + std::to_string(i));
        crate->transform().setPosition(
            {Random::range(-100.0f, 100.0f), 1, Random::range(-100.0f, 100.0f)});
        crate->addComponent<BoxCollider>()->size = {3, 2, 3};
    }
    e.createObject("Navigation")->addComponent<NavMeshSurface>();
    GameObject* player = e.createObject("Player");
    player->setTag("Player");
    player->transform().setPosition({-110, 0, -110});
    player->addComponent<CapsuleCollider>();
    auto* hp = player->addComponent<DamageManager>();
    hp->IsPlayer = true;
    hp->hp = hp->maxHp = 1000000000;
    return player;
}

void BM_NpcFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool animate = state.range(1) != 0;
    GameObject* player = buildYard();
    NavMesh* mesh = NavMesh::active();
    if (!mesh) {
        state.SkipWithError("no navigation mesh");
        return;
    }
    Engine& e = Engine::get();
    // One in four a beast; of the soldiers, half walk a round of four points and
    // half were alerted and come for the player.
    int beasts = 0;
    for (int i = 0; i < n; ++i) {
        Vec3 at{Random::range(-90.0f, 110.0f), 0, Random::range(-90.0f, 110.0f)};
        Vec3 onMesh;
        if (mesh->samplePosition(at, 5, onMesh)) at = onMesh;
        bool beast = i % 4 == 3;
        GameObject& tpl = TemplateCache::load(beast ? kBeasts[i % 2] : kSoldiers[i % 5]);
        GameObject* c = instantiate(tpl, at, Quat::euler(0, Random::range(0.0f, 360.0f), 0));
        if (!animate) c->getComponent<Animator>()->setEnabled(false);
        if (beast) {
            ++beasts;
            c->getComponent<SharkAI>()->detectRange = 1000;
        } else if (i % 2 == 0) {
            GameObject* route = e.createObject("Route" + std::to_string(i));
            for (int k = 0; k < 4; ++k) {
                GameObject* p = e.createObject("P" + std::to_string(k));
                p->transform().setParent(&route->transform());
                p->transform().setPosition(at +
                                           Vec3{k % 2 ? 12.0f : -12.0f, 0, k / 2 ? 12.0f : -12.0f});
            }
            c->getComponent<EnemyAI>()->wayPoint = route;
        } else {
            c->getComponent<EnemyAI>()->SetTarget(*player);
        }
    }
    const float dt = Time::fixedDeltaTime();    // one physics step a frame
    for (int i = 0; i < 120; ++i) e.frame(dt);  // everyone under way

    dtCrowd* crowd = NavigationSystem::get().crowd();
    btDiscreteDynamicsWorld& world = PhysicsSystem::get().world();
    bench::PlacingReplay placing;
    bench::CallCount ours, library;
    bench::compare(
        state, [&] { bench::countOurs(ours, [&] { e.frame(dt); }); },
        [&] {
            crowd->update(dt, nullptr);
            ++library.crowd;
            placing.castRays(world, library);
            placing.replay(world, library, [&] {
                world.stepSimulation(dt, 1, dt);
                ++library.bullet.steps;
            });
            ++library.runs;
        },
        "detour_bullet", [&] { placing.record([&] { e.frame(dt); }); },
        [&] { placing.finish(world); });
    placing.report(state, ours, library);
    int agents = 0;
    for (int i = 0; i < crowd->getAgentCount(); ++i) agents += crowd->getAgent(i)->active;
    state.counters["agents"] = agents;
    state.counters["beasts"] = beasts;
    state.SetLabel(std::to_string(n) + " characters, one frame" +
                   (animate ? "" : ", standing still"));
    e.clearScene(true);
}
// The last run leaves the parts unanimated: what the motions and their moving
// hit zones cost.
BENCHMARK(BM_NpcFrame)
    ->Args({10, 1})
    ->Args({100, 1})
    ->Args({400, 1})
    ->Args({400, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
