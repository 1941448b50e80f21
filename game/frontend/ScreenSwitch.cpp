/*
 * Forwards the op's string argument unchanged to SceneManager::loadScene as the scene name.
 */
#include "game/frontend/ScreenSwitch.hpp"

#include "engine/core/scene_manager.hpp"

ENG_REGISTER(ScreenSwitch)

void ScreenSwitch::describe(eng::TypeBuilder<ScreenSwitch>& t) {
    t.op("Open", &ScreenSwitch::Open);
}

void ScreenSwitch::Open(std::string scene) { eng::SceneManager::loadScene(scene); }
