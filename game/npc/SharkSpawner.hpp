#pragma once
// The creature spawner of the hunting and survival modes: on a timer it copies
// a random creature template to a random spawn point whose last creature is
// gone, tunes the copy for the difficulty, and in survival counts the wave's
// creatures with the level controller, stopping itself once the wave is full.
//
// A survival wave never spawns past its quota: an attempt while the wave is
// full switches the timer off instead (a revive turns it back on). The timer
// holds still during bullet time.
#include <vector>

#include "engine/assets/template_ref.hpp"
#include "engine/core/game_object.hpp"

class SharkSpawner : public eng::Component {
    ENG_COMPONENT(SharkSpawner)

    bool SpawnOnStart = false;  // switch the timer on when first active
    bool AttackMode = true;     // spawned creatures attack (else they are harmless)
    std::vector<eng::TemplateRef> enemyTemplates;
    std::vector<eng::Ref<eng::Transform>> enemyPositions;  // index = spawn point number
    eng::Ref<eng::Transform> parent;     // where the copies live in the scene; none: the root
    bool followPlayer = true;            // attackers target the player at once
    eng::Ref<eng::Transform> fleePoint;  // handed to spawned runners
    std::vector<eng::Ref<eng::GameObject>> enableObjects;
    std::vector<eng::Ref<eng::GameObject>> disableObjects;
    float next = 1;       // game time of the next spawn attempt
    float frequency = 4;  // seconds between spawn attempts
    bool autoSpawner = true;
    int difficulty = 1;
    // The last creature spawned at each spawn point; empty or destroyed = free.
    std::vector<eng::Ref<eng::GameObject>> spawnedPositions;

    void start() override;
    void update() override;

    void StartAutoSpawner();
    void StopSpawner();
    void IncreaseDifficulty();
    void SurvivalRevive();
    // One attempt; the copy, or null when the drawn point was taken or the
    // wave is full.
    eng::GameObject* SpawnEnemy();
    void EnableDisableObjects();
};
