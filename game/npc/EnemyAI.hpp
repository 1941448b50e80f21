#pragma once
// The brain of enemy soldiers and of the spawned creatures.
//
// Incomplete: only what the level controller's enemy list uses is here:
// registration with the level controller, the alert (which engages the player
// as a target) and the bullet-time freeze. Patrol, search, chase, attack,
// flinch and flee, and the navigation agent, rigid body and animation parts
// of engaging and freezing, come with the enemy AI issue.
#include "engine/core/game_object.hpp"

class EnemyAI : public eng::Component {
    ENG_COMPONENT(EnemyAI)

    bool isRun = false;   // has a target and is engaged
    bool isIdle = false;  // patrolling or standing
    bool ignorePlayer = false;
    eng::Ref<eng::GameObject> player;  // the current target

    void start() override;

    void SetTarget(eng::GameObject& target);
    void Alert(eng::GameObject& player);
    void Freeze();
    void UnFreeze();
};
