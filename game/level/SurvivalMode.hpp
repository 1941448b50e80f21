#pragma once
// Survival mode's references and wave counters.
#include <vector>

#include "engine/core/game_object.hpp"

struct SurvivalMode {
    ENG_RECORD(SurvivalMode)
    eng::Ref<eng::Transform> playerPosition;
    eng::Ref<eng::GameObject> spawner;          // carries the SharkSpawner
    eng::Ref<eng::GameObject> cutsceneManager;  // carries the SurvivalCutscene
    int enemyGenerate = 0;                      // creatures spawned in this wave
    std::vector<int> enemyWaveCount;            // creatures per wave, entry w - 1 for wave w
    int enemyKilled = 0;                        // kills (and removals) in this wave
    bool waveEnded = false;                     // its quota is done; the panel is on its way

    // Creatures of wave `wave` (from 1). Waves past the last configured entry
    // keep the last entry's count, so a long survival run goes on at the
    // hardest configured size; 0 when nothing is configured.
    int waveQuota(int wave) const;
};
