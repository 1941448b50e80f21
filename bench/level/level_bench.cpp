// A real level headless: a frame of campaign level 1 with every system the game runs
// (input, the game's components, routines, physics, navigation, animation, the UI),
// beside the work such a frame cannot do without, made bare on the libraries
// (bench/bare_frame.hpp: Bullet's fixed steps, the aim ray and the player
// controller's probes, the placing calls our sync made in recorded frames of the
// level made again with the same values, Detour's crowd update, the key sampling of
// every character's playing motion; no drawing), and the heap allocations of a
// steady frame.
#include <DetourNavMesh.h>
#include <benchmark/benchmark.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <new>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bare_frame.hpp"
#include "bench/game_level.hpp"
#include "bench/physics/compare.hpp"
#include "engine/core/engine.hpp"
#include "engine/nav/internal/nav_mesh_cache.hpp"
#include "engine/nav/internal/navigation_system.hpp"
#include "engine/nav/nav_mesh_data.hpp"
#include "engine/nav/nav_mesh_surface.hpp"
#include "engine/physics/internal/physics_system.hpp"
#include "engine/platform/paths.hpp"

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
// Kept out of line: inlined beside a `new`, the compiler takes the free for a
// mismatched pair and warns.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

void setUpOnce() {
    static bool done = [] {
        bench_level::setUp(nullptr);
        return true;
    }();
    (void)done;
}

// ---- the level switch -----------------------------------------------------------------

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every JSON file a scene is made of: the scene, and each template, animator, animation,
// sound recipe and catalogue named in it, followed through the files named. Of the level
// files it lists only `level` (if any) counts: a switch builds the level played alone.
std::set<std::string> filesFrom(const std::string& scene, const std::string& level = {}) {
    std::vector<std::string> files{scene};
    if (!level.empty()) files.push_back(level);
    std::set<std::string> seen(files.begin(), files.end());
    const std::regex named(
        "\"((?:templates|levels|animators|animations|sounds|catalogue)/[^\"]+?)(?:\\.json)?\"");
    for (size_t i = 0; i < files.size(); ++i) {
        std::string text = fileText(eng::paths::asset(files[i]));
        for (std::sregex_iterator it(text.begin(), text.end(), named), end; it != end; ++it) {
            std::string f = (*it)[1].str() + ".json";
            if (f.starts_with("levels/")) continue;
            if (seen.insert(f).second) files.push_back(f);
        }
    }
    return seen;
}

// The files a switch into campaign level 1 reads: all the game scene and that level are
// made of, less, on a first switch, those the main menu read before it and that stay
// loaded (the catalogues, the gun templates and their sounds).
std::vector<std::string> levelFiles(bool afterMainMenu) {
    std::set<std::string> files = filesFrom("scenes/GameplayScene.json", "levels/Level1.json");
    if (afterMainMenu)
        for (const std::string& f : filesFrom("scenes/Mainmenu.json")) files.erase(f);
    return {files.begin(), files.end()};
}

// The same level read straight on the libraries: each file read and parsed by
// nlohmann-json, and the level's baked navigation mesh read and handed to Detour.
struct RawLevelLoad {
    std::vector<std::string> files;
    std::string navFile;
    eng::NavMeshData nav;

    void prepare(bool afterMainMenu) {
        files = levelFiles(afterMainMenu);
        auto* surface = eng::findObjectOfType<eng::NavMeshSurface>();
        if (!surface) return;
        for (const std::string& dir :
             {eng::NavMeshCache::shippedFolder(), eng::NavMeshCache::folder()}) {
            std::string path = dir + "/" + eng::NavMeshCache::fileName(surface->cacheKey());
            std::string bytes = fileText(path);
            if (!bytes.empty() &&
                eng::NavMeshData::fromBytes(bytes, surface->cacheKey(), nav, nullptr)) {
                navFile = path;
                break;
            }
        }
    }
    void run() const {
        for (const std::string& f : files) {
            nlohmann::json j = nlohmann::json::parse(fileText(eng::paths::asset(f)));
            benchmark::DoNotOptimize(j);
        }
        if (navFile.empty()) return;
        std::string bytes = fileText(navFile);
        benchmark::DoNotOptimize(bytes);
        dtNavMesh* mesh = dtAllocNavMesh();
        dtNavMeshParams p{};
        std::copy(nav.origin, nav.origin + 3, p.orig);
        p.tileWidth = nav.tileWidth;
        p.tileHeight = nav.tileHeight;
        p.maxTiles = nav.maxTiles;
        p.maxPolys = nav.maxPolys;
        mesh->init(&p);
        for (const auto& tile : nav.tiles) {
            auto* data = static_cast<unsigned char*>(dtAlloc(tile.size(), DT_ALLOC_PERM));
            std::copy(tile.begin(), tile.end(), data);
            mesh->addTile(data, static_cast<int>(tile.size()), DT_TILE_FREE_DATA, 0, nullptr);
        }
        dtFreeNavMesh(mesh);
    }
};

const char* kToLevel1 =
    "runvalue set modeType Campaign\nrunvalue set CurrentLevel 1\nload GameplayScene\n";

double seconds(auto&& f) {
    auto a = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
}

// The process's first switch from the main menu into campaign level 1 and its first
// frame (pictures, fonts, sounds and the navigation mesh met for the first time),
// beside the raw load of the same files done first, on a cold process too.
void BM_FirstLevelSwitch(benchmark::State& state) {
    setUpOnce();
    bench_level::run("load Mainmenu\n");
    RawLevelLoad raw;
    double ours = 0, library = 0;
    for (auto _ : state) {
        ours = seconds([] { bench_level::run(kToLevel1); });
        raw.prepare(true);
        library = seconds([&] { raw.run(); });
    }
    state.counters["ours_us"] = ours * 1e6;
    state.counters["raw_load_us"] = library * 1e6;
    state.counters["ratio"] = library > 0 ? ours / library : 0;
    state.counters["files"] = static_cast<double>(raw.files.size());
}
BENCHMARK(BM_FirstLevelSwitch)->Iterations(1)->Unit(benchmark::kMillisecond);

// Back to the main menu and into the level again, over and over. Its templates stay
// loaded (the level file itself is read again: a level left keeps nothing), so the raw
// side is the cold read of every file the level is made of: what the switch builds from.
void BM_RepeatedLevelSwitch(benchmark::State& state) {
    setUpOnce();
    bench_level::run(kToLevel1);
    RawLevelLoad raw;
    raw.prepare(false);
    double ours = 0, library = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench_level::run("load Mainmenu\n");
        state.ResumeTiming();
        ours += seconds([] { bench_level::run(kToLevel1); });
        library += seconds([&] { raw.run(); });
    }
    double n = static_cast<double>(state.iterations());
    state.counters["ours_us"] = ours / n * 1e6;
    state.counters["raw_load_us"] = library / n * 1e6;
    state.counters["ratio"] = library > 0 ? ours / library : 0;
    state.counters["files"] = static_cast<double>(raw.files.size());
}
BENCHMARK(BM_RepeatedLevelSwitch)->Unit(benchmark::kMillisecond);

// ---- a frame -------------------------------------------------------------------------

// A measured frame, out of line so that a profile tells it from the setting-up's frames.
[[gnu::noinline]] void measuredFrame(float dt) { eng::Engine::get().frame(dt); }

void BM_LevelFrameOverLibraryCalls(benchmark::State& state) {
    setUpOnce();
    bench_level::startCampaignLevel(1);
    const float dt = 1.0f / 60;
    bench::BareFrame bare;
    bench::CallCount ours;
    long long made = 0;
    bench::compare(
        state,
        [&] {
            long long before = allocations.load(std::memory_order_relaxed);
            bench::countOurs(ours, [&] { measuredFrame(dt); });
            made += allocations.load(std::memory_order_relaxed) - before;
        },
        [&] { bare.run(dt); }, "library",
        [&] { bare.record([&] { eng::Engine::get().frame(dt); }); }, [&] { bare.finish(); });
    bare.report(state, ours);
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
