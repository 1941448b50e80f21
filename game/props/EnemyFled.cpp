/*
 * Turns collider entries into escapes: bullets are dropped, the collider is resolved to its
 * character, and `escaped` keeps another limb of that character from counting again. The escapes
 * still allowed are counted down in `failCount` itself.
 */
#include "game/props/EnemyFled.hpp"

#include "engine/core/engine.hpp"
#include "engine/physics/collider.hpp"
#include "game/level/LevelCalls.hpp"
#include "game/props/PropHelpers.hpp"

ENG_REGISTER(EnemyFled)

void EnemyFled::describe(eng::TypeBuilder<EnemyFled>& t) {
    t.field("failCount", &EnemyFled::failCount)
        .field("destroyOtherObject", &EnemyFled::destroyOtherObject)
        .field("gameOver", &EnemyFled::gameOver);
}

void EnemyFled::onTriggerEnter(eng::Collider& other) {
    if (props::isBullet(other)) return;
    eng::GameObject& character = props::characterOf(other);
    if (!character.compareTag("Enemy")) return;
    for (auto& e : escaped)
        if (e.get() == &character) return;
    escaped.push_back(&character);

    LevelCalls* calls = LevelCalls::current();
    failCount -= 1;
    // Equality makes the failure happen once: from 2, the first escape leaves 1, the second
    // reaches 0 and fails, and a third goes to -1 unnoticed.
    if (failCount == 0 && gameOver) {
        eng::destroy(gameObject());
        if (calls) {
            calls->SetFailMessage("Target Escaped");
            calls->gameover();
        }
    }
    if (destroyOtherObject) {
        // The level hears of the character while it still exists, before the destroy call.
        if (calls) calls->EnemyRemoved(character);
        eng::destroy(character);
    }
}
