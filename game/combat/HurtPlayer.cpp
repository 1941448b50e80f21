/*
 * Looks the player up by tag on each call and does nothing when the object or its DamageManager is
 * absent.
 */
#include "game/combat/HurtPlayer.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "game/combat/DamageManager.hpp"

ENG_REGISTER(HurtPlayer)

void HurtPlayer::describe(eng::TypeBuilder<HurtPlayer>& t) { t.op("Damage", &HurtPlayer::Damage); }

void HurtPlayer::Damage() {
    if (eng::GameObject* p = eng::findWithTag("Player"))
        if (auto* d = p->getComponent<DamageManager>()) d->ApplyDamage(500, nullptr);
}
