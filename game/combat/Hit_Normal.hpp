#pragma once
// A plain surface (ground, walls, props): effects and a hit sound, no damage.
#include "game/combat/AS_BulletHiter.hpp"

class Hit_Normal : public AS_BulletHiter {
    ENG_COMPONENT(Hit_Normal)

    void OnHit(const eng::RaycastHit& hit, const BulletStrike& bullet) override;
};
