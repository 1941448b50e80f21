#pragma once
// One campaign level's setup in the level scene: its objects, the player's
// start point and the targets to kill.
#include <vector>

#include "engine/core/game_object.hpp"
#include "game/level/Targets.hpp"

struct Levels {
    ENG_RECORD(Levels)
    eng::Ref<eng::GameObject> LevelsObject;  // everything of this level; activated at setup
    eng::Ref<eng::Transform> Playerpos;      // player start position and orientation
    std::vector<Targets> targets;
    bool noOtherKills = false;  // killing an enemy that is no listed target fails the level
};
