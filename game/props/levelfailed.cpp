/*
 * Judges the whole character's tag, not the collider's, and latches `failed` so that later
 * arrivals change nothing. Neither the enemy nor the zone is removed here.
 */
#include "game/props/levelfailed.hpp"

#include "engine/physics/collider.hpp"
#include "game/level/LevelCalls.hpp"
#include "game/props/PropHelpers.hpp"

ENG_REGISTER(levelfailed)

void levelfailed::describe(eng::TypeBuilder<levelfailed>& t) {
    t.field("failed", &levelfailed::failed);
}

void levelfailed::onTriggerEnter(eng::Collider& other) {
    if (failed || !props::characterOf(other).compareTag("Enemy")) return;
    if (props::isBullet(other)) return;
    failed = true;
    if (LevelCalls* calls = LevelCalls::current()) {
        calls->SetFailMessage("Target Escaped");
        calls->gameover();
    }
}
