// A real level headless: a frame of campaign level 1 with every system the game runs
// (input, the game's components, routines, physics, navigation, animation, the UI),
// beside the library calls such a frame makes (Bullet's fixed steps and Detour's
// crowd update, no drawing), and the heap allocations of a steady frame.
#include <DetourCrowd.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <vector>

#include "bench/game_level.hpp"
#include "bench/physics/compare.hpp"
#include "engine/core/time.hpp"
#include "engine/nav/internal/navigation_system.hpp"
#include "engine/physics/internal/physics_system.hpp"

namespace {
std::atomic<long long> allocations{0};

// BENCH_ALLOCATION_SITES=1 prints where a steady frame allocates: the call stacks
// of the allocations made while `tracing` is set, most frequent first.
bool tracing = false;
thread_local bool inTrace = false;
struct Stack {
    void* frames[12];
    int depth;
    bool operator<(const Stack& o) const {
        return std::lexicographical_compare(frames, frames + depth, o.frames, o.frames + o.depth);
    }
};
std::vector<Stack>* traced = nullptr;
}  // namespace

// Every allocation of the program counted: a level's steady frame should make none.
void* operator new(std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (tracing && !inTrace && traced) {
        inTrace = true;
        Stack s{};
        s.depth = backtrace(s.frames, 12);
        traced->push_back(s);
        inTrace = false;
    }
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
    if (std::getenv("BENCH_ALLOCATION_SITES")) {
        std::vector<Stack> stacks;
        stacks.reserve(100000);
        traced = &stacks;
        tracing = true;
        for (int i = 0; i < 10; ++i) eng::Engine::get().frame(dt);
        tracing = false;
        traced = nullptr;
        std::map<Stack, int> count;
        for (const Stack& st : stacks) ++count[st];
        std::vector<std::pair<int, Stack>> top;
        for (auto& [st, n] : count) top.push_back({n, st});
        std::sort(top.begin(), top.end(), [](auto& a, auto& b) { return a.first > b.first; });
        for (size_t i = 0; i < top.size() && i < 25; ++i) {
            std::fprintf(stderr, "---- %d allocations in 10 frames\n", top[i].first);
            backtrace_symbols_fd(top[i].second.frames + 1, top[i].second.depth - 1, 2);
        }
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(made) / static_cast<double>(state.iterations());
    state.counters["agents"] = eng::NavigationSystem::get().agentCount();
    state.counters["bodies"] = eng::PhysicsSystem::get().bodyCount();
}
BENCHMARK(BM_LevelFrameOverLibraryCalls)->Unit(benchmark::kMicrosecond);

}  // namespace
