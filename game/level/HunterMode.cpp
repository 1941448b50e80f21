/*
 * Binds the hunting record's references to field names, so the engine's type description can reach
 * each one by its text name.
 */
#include "game/level/HunterMode.hpp"

#include "game/level/ObjectiveManager.hpp"

void HunterMode::describe(eng::TypeBuilder<HunterMode>& t) {
    t.field("playerPosition", &HunterMode::playerPosition)
        .field("spawner", &HunterMode::spawner)
        .field("objectiveManager", &HunterMode::objectiveManager)
        .field("cutsceneManager", &HunterMode::cutsceneManager);
}
