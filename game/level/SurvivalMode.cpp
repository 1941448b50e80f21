/*
 * Describes the survival record to the engine and works out how many creatures a wave holds.
 */
#include "game/level/SurvivalMode.hpp"

#include <algorithm>

void SurvivalMode::describe(eng::TypeBuilder<SurvivalMode>& t) {
    t.field("playerPosition", &SurvivalMode::playerPosition)
        .field("spawner", &SurvivalMode::spawner)
        .field("cutsceneManager", &SurvivalMode::cutsceneManager)
        .field("enemyGenerate", &SurvivalMode::enemyGenerate)
        .field("enemyWaveCount", &SurvivalMode::enemyWaveCount)
        .field("enemyKilled", &SurvivalMode::enemyKilled);
}

int SurvivalMode::waveQuota(int wave) const {
    if (enemyWaveCount.empty() || wave < 1) return 0;
    // With counts {5, 8, 12}, wave 1 gives 5 and wave 7 is held at index 2, giving 12. The empty
    // check above keeps size() - 1 from wrapping round.
    size_t i = std::min(static_cast<size_t>(wave - 1), enemyWaveCount.size() - 1);
    return enemyWaveCount[i];
}
