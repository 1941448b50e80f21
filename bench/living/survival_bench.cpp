// A busy survival frame, headless: the survival map with 60 creatures closing
// in on the player over the navigation mesh, 20 civilians running for their
// refuges on it and 5 bullets in flight, every system the game runs. Beside
// it, the work such a frame cannot do without (bench/bare_frame.hpp, as for the
// level frame: Bullet's fixed steps, the crosshair's aim ray and the player
// controller's probes reaching what the game's queries reach, the placing calls
// our sync made in a frame of this game recorded between ours made again with the
// same values, one Detour crowd update over the same agents, the key sampling of
// every character's playing motion), and at each step the bullets' sweep rays.
// Both sides' calls are counted per frame (ours_*, library_*).
#include <DetourCrowd.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <string>
#include <vector>

#include "bench/bare_frame.hpp"
#include "bench/game_level.hpp"
#include "bench/physics/compare.hpp"
#include "bench/player_queries.hpp"
#include "engine/assets/template_ref.hpp"
#include "engine/nav/internal/nav_mesh.hpp"
#include "engine/nav/internal/navigation_system.hpp"
#include "engine/physics/internal/physics_system.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/combat/AS_Bullet.hpp"
#include "game/combat/DamageManager.hpp"
#include "game/level/GamePlay.hpp"
#include "game/npc/EnemyAI.hpp"
#include "game/npc/NavController.hpp"
#include "game/npc/SharkSpawner.hpp"

using namespace eng;

namespace {

const char* kCreatures[] = {"templates/dinos/Raptor", "templates/dinos/TRex",
                            "templates/dinos/Triceratops"};
const char* kCivilians[] = {"templates/civilians/Villager", "templates/civilians/Farmer",
                            "templates/civilians/Trader"};

Vec3 onMesh(NavMesh* mesh, Vec3 at) {
    Vec3 p;
    return mesh && mesh->samplePosition(at, 8, p) ? p : at;
}

// A bullet fired from the player's post high over the field: it flies on
// without meeting anything, sweeping its path every step as any bullet does, for
// the whole run (so that the recorded placing of it can be made again).
// Beside it, where the library's own sweep of its path got to.
struct InFlight {
    Ref<AS_Bullet> bullet;
    Vec3 sweptTo;
};

void fire(Vec3 from, int n, std::vector<InFlight>& out) {
    for (int i = 0; i < n; ++i) {
        GameObject* b = Engine::get().createObject("Bullet");
        b->layer = AS_Bullet::kBulletLayer;
        Vec3 dir = Vec3{-0.4f + 0.2f * static_cast<float>(i), 0.5f, 1}.normalized();
        b->transform().setPosition(from);
        b->transform().setForward(dir);
        b->addComponent<Rigidbody>()->useGravity = false;
        auto* s = b->addComponent<AS_Bullet>();
        s->DestroyWhenHit = false;
        s->LifeTime = 1e9f;
        out.push_back({s, from});
    }
}

void BM_SurvivalFrame(benchmark::State& state) {
    static bool once = [] {
        bench_level::setUp(nullptr);
        return true;
    }();
    (void)once;
    bench_level::run(
        "runvalue set modeType Survival\nsetting delete Cutscene\nsetting set firstPlay 1\n"
        "load GameplayScene\nclick HUD/Briefing/Box/StartButton\nwait 1\n");
    Engine& e = Engine::get();
    if (auto* spawner = e.findPath("Survival/Spawner")) spawner->setActive(false);  // a fixed crowd
    GameObject* player = e.findPath("Player");
    NavMesh* mesh = NavMesh::active();
    if (!player || !mesh) {
        state.SkipWithError("no survival level or no navigation mesh");
        return;
    }
    auto* hp = player->getComponent<DamageManager>();
    hp->hp = hp->maxHp = 1000000000;
    for (int i = 0; i < 60; ++i) {
        Vec3 at = onMesh(mesh, {Random::range(-70.0f, 70.0f), 0, Random::range(40.0f, 160.0f)});
        GameObject* c =
            instantiate(TemplateCache::load(kCreatures[i % 3]), at, Quat::euler(0, 180, 0));
        c->getComponent<EnemyAI>()->SetTarget(*player);
    }
    GameObject* refuges = e.createObject("Refuges");
    for (int i = 0; i < 20; ++i) {
        Vec3 at = onMesh(mesh, {Random::range(-60.0f, 60.0f), 0, Random::range(30.0f, 90.0f)});
        GameObject* refuge = e.createObject("Refuge", &refuges->transform());
        refuge->transform().setPosition(onMesh(mesh, {at.x * 2, 0, at.z + 80}));
        GameObject* c = instantiate(TemplateCache::load(kCivilians[i % 3]), at, Quat{});
        c->getComponent<NavController>()->target = &refuge->transform();
    }
    if (auto* level = GamePlay::instance.get()) level->firstfiredone();  // everyone panics
    Vec3 muzzle = player->transform().position() + Vec3{0, 1.6f, 0};
    std::vector<InFlight> bullets;
    fire(muzzle, 5, bullets);
    const float dt = 1.0f / 60;
    for (int i = 0; i < 60; ++i) e.frame(dt);  // everyone under way

    // The frame's own bare work, and beside it the bullets' sweeps at each step.
    bench::BareFrame bare;
    btDiscreteDynamicsWorld& world = bare.world();
    struct AllHits : btCollisionWorld::AllHitsRayResultCallback {
        using AllHitsRayResultCallback::AllHitsRayResultCallback;
        bool needsCollision(btBroadphaseProxy*) const override { return true; }
    };
    auto bt = bench::PlayerQueries::bt;
    auto sweeps = [&] {
        // Each bullet sweeps the way it flew since it was last swept,
        for (InFlight& f : bullets) {
            if (!f.bullet) continue;
            Vec3 now = f.bullet->transform().position();
            AllHits hits(bt(f.sweptTo), bt(now));
            world.rayTest(bt(f.sweptTo), bt(now), hits);
            ++bare.calls().bullet.rays;
            f.sweptTo = now;
            // and looks ahead of itself for a target.
            Vec3 ahead = now + f.bullet->transform().forward() * f.bullet->RunningRaylength;
            AllHits look(bt(now), bt(ahead));
            world.rayTest(bt(now), bt(ahead), look);
            ++bare.calls().bullet.rays;
        }
    };
    bench::CallCount ours;
    bench::compare(
        state, [&] { bench::countOurs(ours, [&] { e.frame(dt); }); }, [&] { bare.run(dt, sweeps); },
        "library", [&] { bare.record([&] { e.frame(dt); }); }, [&] { bare.finish(); });
    bare.report(state, ours);
    dtCrowd* crowd = NavigationSystem::get().crowd();
    int agents = 0;
    if (crowd)
        for (int i = 0; i < crowd->getAgentCount(); ++i) agents += crowd->getAgent(i)->active;
    state.counters["agents"] = agents;
    state.counters["bodies"] = PhysicsSystem::get().bodyCount();
    state.SetLabel("60 creatures, 20 civilians, 5 bullets");
}
BENCHMARK(BM_SurvivalFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
