#include "game/combat/DamageManager.hpp"

ENG_REGISTER(DamageManager)

void DamageManager::describe(eng::TypeBuilder<DamageManager>& t) {
    t.field("hp", &DamageManager::hp)
        .field("maxHp", &DamageManager::maxHp)
        .field("healthBarFiller", &DamageManager::healthBarFiller);
}
