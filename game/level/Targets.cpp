/*
 * Registers the record's name, count and picture under their member names.
 */
#include "game/level/Targets.hpp"

void Targets::describe(eng::TypeBuilder<Targets>& t) {
    t.field("targetName", &Targets::targetName)
        .field("targetCount", &Targets::targetCount)
        .field("targetSprite", &Targets::targetSprite);
}
