#pragma once
// A head zone whose own multiplier stands (3 unless set); soldiers' heads are
// Hit_Body zones named "Head", which the bullet's detection looks for.
#include "game/combat/HitZone.hpp"

class Hit_Head : public HitZone {
    ENG_COMPONENT(Hit_Head)

    Hit_Head() { DamageMult = 3; }

    void OnHit(const eng::RaycastHit& hit, const BulletStrike& bullet) override;
};
