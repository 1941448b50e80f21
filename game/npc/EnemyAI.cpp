#include "game/npc/EnemyAI.hpp"

#include "game/level/LevelCalls.hpp"

ENG_REGISTER(EnemyAI)

void EnemyAI::describe(eng::TypeBuilder<EnemyAI>& t) {
    t.field("isRun", &EnemyAI::isRun)
        .field("isIdle", &EnemyAI::isIdle)
        .field("ignorePlayer", &EnemyAI::ignorePlayer)
        .field("player", &EnemyAI::player)
        .op("Freeze", &EnemyAI::Freeze)
        .op("UnFreeze", &EnemyAI::UnFreeze);
}

void EnemyAI::start() {
    isIdle = true;
    if (LevelCalls* calls = LevelCalls::current()) calls->RegisterObserver(gameObject());
}

void EnemyAI::SetTarget(eng::GameObject& target) {
    player = &target;
    isIdle = false;
    isRun = true;
}

void EnemyAI::Alert(eng::GameObject& target) {
    if (!ignorePlayer) SetTarget(target);
}

// Frozen: no per-frame step until released.
void EnemyAI::Freeze() { setEnabled(false); }
void EnemyAI::UnFreeze() { setEnabled(true); }
