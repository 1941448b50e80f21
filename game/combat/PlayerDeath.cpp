/*
 * Runs once when the body starts: it looks for a stuck place nearby, swaps the bodies if one is
 * found, and schedules GameOver by its operation name.
 */
#include "game/combat/PlayerDeath.hpp"

#include "engine/core/game_object.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "game/level/LevelCalls.hpp"

ENG_REGISTER(PlayerDeath)

void PlayerDeath::describe(eng::TypeBuilder<PlayerDeath>& t) {
    t.field("hunterRagdoll", &PlayerDeath::hunterRagdoll)
        .field("deathCamera", &PlayerDeath::deathCamera)
        .op(Op::GameOver, &PlayerDeath::GameOver);
}

void PlayerDeath::start() {
    for (eng::Collider* c : eng::Physics::overlapSphere(transform().position(), 20)) {
        eng::GameObject& o = c->gameObject();
        if (!o.compareTag("Stuck")) continue;
        // A stuck place without a body to show changes nothing.
        if (o.transform().childCount() == 0) break;
        // The ragdoll is hidden only once the place is known to have a child, so some body stays
        // in view.
        if (hunterRagdoll) hunterRagdoll->setActive(false);
        o.transform().child(0)->gameObject().setActive(true);
        if (deathCamera) deathCamera->transform().lookAt(*o.transform().child(0));
        break;
    }
    // Scheduled outside the loop, so the mode ends whether or not a stuck place was found.
    invoke(Op::GameOver, 6);
}

void PlayerDeath::GameOver() {
    if (LevelCalls* calls = LevelCalls::current()) calls->ModeGameOver();
}
