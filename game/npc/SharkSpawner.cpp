#include "game/npc/SharkSpawner.hpp"

ENG_REGISTER(SharkSpawner)

void SharkSpawner::describe(eng::TypeBuilder<SharkSpawner>& t) {
    t.field("SpawnOnStart", &SharkSpawner::SpawnOnStart)
        .field("frequency", &SharkSpawner::frequency)
        .field("autoSpawner", &SharkSpawner::autoSpawner)
        .field("difficulty", &SharkSpawner::difficulty)
        .op("StartAutoSpawner", &SharkSpawner::StartAutoSpawner)
        .op("StopSpawner", &SharkSpawner::StopSpawner)
        .op("IncreaseDifficulty", &SharkSpawner::IncreaseDifficulty)
        .op("SurvivalRevive", &SharkSpawner::SurvivalRevive);
}

void SharkSpawner::start() {
    if (SpawnOnStart) autoSpawner = true;
}

void SharkSpawner::StartAutoSpawner() { autoSpawner = true; }
void SharkSpawner::StopSpawner() { autoSpawner = false; }

void SharkSpawner::IncreaseDifficulty() {
    difficulty += 1;
    if (frequency > 2) frequency -= 1;
}

// Nothing is spawned yet, so there is nobody to move back (see the header).
void SharkSpawner::SurvivalRevive() {}
