/*
 * Registers a lane's target name and amount under their member names.
 */
#include "game/level/TargetsInLane.hpp"

void TargetsInLane::describe(eng::TypeBuilder<TargetsInLane>& t) {
    t.field("targetName", &TargetsInLane::targetName).field("amount", &TargetsInLane::amount);
}
