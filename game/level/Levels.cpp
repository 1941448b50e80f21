/*
 * Describes one campaign level's record to the engine, tying each member to its field name.
 */
#include "game/level/Levels.hpp"

void Levels::describe(eng::TypeBuilder<Levels>& t) {
    t.field("LevelsObject", &Levels::LevelsObject)
        .field("Playerpos", &Levels::Playerpos)
        .field("targets", &Levels::targets)
        .field("noOtherKills", &Levels::noOtherKills);
}
