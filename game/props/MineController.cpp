/*
 * Resolves the touching collider to its character and, if that is an enemy, raises the shared
 * game-over flag, leaves an explosion behind, and removes both the character and the mine.
 */
#include "game/props/MineController.hpp"

#include "engine/core/engine.hpp"
#include "engine/physics/collider.hpp"
#include "engine/platform/log.hpp"
#include "game/combat/DamageManager.hpp"
#include "game/data/Global.hpp"
#include "game/level/LevelCalls.hpp"
#include "game/props/PropHelpers.hpp"

ENG_REGISTER(MineController)

void MineController::describe(eng::TypeBuilder<MineController>& t) {
    t.field("explosion", &MineController::explosion).field("exploded", &MineController::exploded);
}

void MineController::onTriggerEnter(eng::Collider& other) {
    if (exploded) return;
    if (props::isBullet(other)) return;
    eng::GameObject& character = props::characterOf(other);
    // Characters only: the ground and the props around it would fill the log.
    if (character.getComponent<DamageManager>()) eng::logInfo("Mine touched by " + character.tag());
    if (!character.compareTag("Enemy")) return;
    // Raised before the effects, so the character's next collider is turned away at the top.
    exploded = true;
    Global::isGameOver = true;
    // The explosion is an object of its own with 4 s to live, so it outlasts the mine.
    if (explosion)
        eng::destroy(*eng::instantiate(*explosion, transform().position(), eng::Quat{}), 4);
    // Reported before the destroy call, because the level is handed the character itself.
    if (LevelCalls* calls = LevelCalls::current()) calls->EnemyRemoved(character);
    eng::destroy(character);
    eng::destroy(gameObject());
}
