#pragma once
// A box-like zone (crates, vehicle parts) that reports to a damage receiver.
#include "game/combat/HitZone.hpp"

class Hit_Box : public HitZone {
    ENG_COMPONENT(Hit_Box)

    Hit_Box() { DamageMult = 1; }

    void OnHit(const eng::RaycastHit& hit, const BulletStrike& bullet) override;
};
