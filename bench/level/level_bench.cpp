// A real level headless: a frame of campaign level 1 with every system the game runs
// (input, the game's components, routines, physics, navigation, animation, the UI),
// beside the library calls such a frame makes (Bullet's fixed steps and Detour's
// crowd update, no drawing), and the heap allocations of a steady frame.
#include <DetourCrowd.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "bench/game_level.hpp"
#include "bench/physics/compare.hpp"
#include "engine/core/time.hpp"
#include "engine/nav/internal/navigation_system.hpp"
#include "engine/physics/internal/physics_system.hpp"

namespace {
std::atomic<long long> allocations{0};
}

// Every allocation of the program counted: a level's steady frame should make none.
void* operator new(std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

void setUpOnce() {
    static bool done = [] {
        bench_level::setUp(nullptr);
        return true;
    }();
    (void)done;
}

void BM_LevelFrameOverLibraryCalls(benchmark::State& state) {
    setUpOnce();
    bench_level::startCampaignLevel(1);
    const float dt = 1.0f / 60;
    btDiscreteDynamicsWorld& world = eng::PhysicsSystem::get().world();
    dtCrowd* crowd = eng::NavigationSystem::get().crowd();
    float pending = 0;
    long long made = 0;
    bench::compare(
        state,
        [&] {
            long long before = allocations.load(std::memory_order_relaxed);
            eng::Engine::get().frame(dt);
            made += allocations.load(std::memory_order_relaxed) - before;
        },
        [&] {
            // The fixed physics steps a frame of this length holds, then the crowd.
            const float step = eng::Time::fixedDeltaTime();
            for (pending += dt; pending >= step; pending -= step)
                world.stepSimulation(step, 1, step);
            if (crowd) crowd->update(dt, nullptr);
        },
        "library");
    state.counters["allocations_per_frame"] =
        static_cast<double>(made) / static_cast<double>(state.iterations());
    state.counters["agents"] = eng::NavigationSystem::get().agentCount();
    state.counters["bodies"] = eng::PhysicsSystem::get().bodyCount();
}
BENCHMARK(BM_LevelFrameOverLibraryCalls)->Unit(benchmark::kMicrosecond);

}  // namespace
