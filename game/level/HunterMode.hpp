#pragma once
// Hunting mode's references.
#include "engine/core/game_object.hpp"

class ObjectiveManager;

struct HunterMode {
    ENG_RECORD(HunterMode)
    eng::Ref<eng::Transform> playerPosition;
    eng::Ref<eng::GameObject> spawner;  // carries the SharkSpawner
    eng::Ref<ObjectiveManager> objectiveManager;
    eng::Ref<eng::GameObject> cutsceneManager;  // carries the HunterCutscene
};
