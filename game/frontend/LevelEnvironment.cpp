/*
 * Binds a level's label and environment to the names records use.
 */
#include "game/frontend/LevelEnvironment.hpp"

void LevelEnvironment::describe(eng::TypeBuilder<LevelEnvironment>& t) {
    t.field("level", &LevelEnvironment::level)
        .field("environmentNum", &LevelEnvironment::environmentNum);
}
