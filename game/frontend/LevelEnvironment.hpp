#pragma once
// The look of one campaign level. `level` only labels the entry; the entry's
// position in the list decides which level it belongs to.
#include "game/frontend/EnvironmentNum.hpp"

struct LevelEnvironment {
    ENG_RECORD(LevelEnvironment)
    int level = 0;
    EnvironmentNum environmentNum = EnvironmentNum::Desert;
};
