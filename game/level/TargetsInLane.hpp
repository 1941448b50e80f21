#pragma once
// One lane of the current hunting objective: a creature kind and how many of
// it must still die.
#include <string>

#include "engine/core/type_registry.hpp"

struct TargetsInLane {
    ENG_RECORD(TargetsInLane)
    std::string targetName;
    int amount = 0;
};
