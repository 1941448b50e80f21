#pragma once
// The creature spawner of the hunting and survival modes.
//
// Incomplete: only the switches and the difficulty raise that the level
// controller and the objectives call are here. Spawning itself (templates,
// spawn points, the wave quota, tuning the creatures) and moving survivors
// back on a revive come with the spawner and registry issue; until then the
// spawner places no creature.
#include "engine/core/component.hpp"

class SharkSpawner : public eng::Component {
    ENG_COMPONENT(SharkSpawner)

    bool SpawnOnStart = false;  // switch the timer on when first active
    float frequency = 4;        // seconds between spawn attempts
    bool autoSpawner = true;    // the spawn timer runs
    int difficulty = 1;

    void start() override;

    void StartAutoSpawner();
    void StopSpawner();
    void IncreaseDifficulty();
    void SurvivalRevive();
};
