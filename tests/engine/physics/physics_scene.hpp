#pragma once
// Small scenes written inline in the scene-file format, run headless.
#include <string>

#include "engine/assets/scene_loader.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/time.hpp"

namespace physics_test {

inline void load(const std::string& objectsJson) {
    auto& e = eng::Engine::get();
    e.clearScene(true);
    e.adopt(eng::loadSceneText("{\"objects\": [" + objectsJson + "]}", "test scene"));
}

// Frames of one physics step each.
inline void run(int frames) {
    for (int i = 0; i < frames; ++i) eng::Engine::get().frame(eng::Time::fixedDeltaTime());
}

inline eng::GameObject& object(const std::string& path) {
    eng::GameObject* g = eng::Engine::get().findPath(path);
    if (!g) throw std::runtime_error("no object " + path);
    return *g;
}

}  // namespace physics_test
