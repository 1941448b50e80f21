#pragma once
// Navigation test scenes: a floor, walls, a NavMeshSurface, agents; and a bake
// cache folder of the test's own.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/assets/scene_loader.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/time.hpp"
#include "engine/nav/internal/nav_mesh_cache.hpp"

namespace nav_test {

inline std::string cacheFolder() {
    return ::testing::TempDir() + "/brakenfall-nav-" + std::to_string(::getpid());
}

inline void freshCache() {
    std::filesystem::remove_all(cacheFolder());
    eng::NavMeshCache::setFolder(cacheFolder());
    eng::NavMeshCache::setShippedFolder(cacheFolder() + "/shipped");
}

inline void load(const std::string& objectsJson) {
    auto& e = eng::Engine::get();
    e.clearScene(true);
    e.adopt(eng::loadSceneText("{\"objects\": [" + objectsJson + "]}", "nav test scene"));
}

inline void run(int frames, float dt = 0.02f) {
    for (int i = 0; i < frames; ++i) eng::Engine::get().frame(dt);
}

// A 60 x 60 floor with its top at y = 0, and the surface that bakes it.
inline std::string floorAndSurface() {
    return R"({"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [60, 1, 60]}]},
              {"name": "Navigation", "components": [{"type": "NavMeshSurface", "cellSize": 0.2}]})";
}

inline eng::GameObject& object(const std::string& path) {
    eng::GameObject* g = eng::Engine::get().findPath(path);
    if (!g) throw std::runtime_error("no object " + path);
    return *g;
}

}  // namespace nav_test
