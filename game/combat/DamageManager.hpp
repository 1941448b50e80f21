#pragma once
// The health of every character that can be hurt.
//
// Incomplete: only the hit points and the health bar that the level
// controller's revive writes are here; damage, death, dead bodies and
// registration come with the damage and scoring issue.
#include "engine/core/game_object.hpp"

class DamageManager : public eng::Component {
    ENG_COMPONENT(DamageManager)

    int hp = 100;
    int maxHp = 100;
    // The bar's filling: scaled on x for NPCs, an image fill for the player.
    eng::Ref<eng::GameObject> healthBarFiller;
};
