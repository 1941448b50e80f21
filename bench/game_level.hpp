#pragma once
// A real level of the game inside a benchmark: the systems the game adds (input, a
// renderer, the UI; no sound device), the shipped assets, a throwaway data
// directory, and a campaign level started as a player starts it (the briefing's
// START pressed).
#include <cstdlib>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/driver/driver.hpp"
#include "engine/input/input_system.hpp"
#include "engine/platform/paths.hpp"
#include "engine/render/render_system.hpp"
#include "engine/ui/ui_system.hpp"

namespace bench_level {

// Once per program; `renderer` is the GL renderer (its context made by the caller)
// or null for a headless run.
inline void setUp(std::unique_ptr<eng::RenderSystem> renderer) {
    eng::paths::setAssetsRoot(std::string(BRAKENFALL_SOURCE_DIR) + "/assets");
    char dir[] = "/tmp/brakenfall-bench-XXXXXX";
    if (!mkdtemp(dir)) throw std::runtime_error("no temporary data directory");
    eng::paths::setDataDirectory(dir);
    eng::Random::seed(1);
    if (eng::SceneManager::registerAll() == 0) throw std::runtime_error("no scenes");
    auto& e = eng::Engine::get();
    e.addSystem(std::make_unique<eng::InputSystem>());
    e.addSystem(renderer ? std::move(renderer) : eng::RenderSystem::createNull());
    e.addSystem(std::make_unique<eng::UiSystem>());
}

inline std::string run(const std::string& script) {
    std::ostringstream out;
    eng::Driver driver(1.0f / 60, out);
    std::istringstream in(script);
    if (driver.run(in, "bench") != 0) throw std::runtime_error("bench script failed: " + out.str());
    return out.str();
}

// Campaign level `n` running, a second after START.
inline void startCampaignLevel(int n) {
    run("runvalue set modeType Campaign\nrunvalue set CurrentLevel " + std::to_string(n) +
        "\nload GameplayScene\nclick HUD/Briefing/Box/StartButton\nwait 1\n");
}

}  // namespace bench_level
