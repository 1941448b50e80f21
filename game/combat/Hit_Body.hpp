#pragma once
// A body zone of a character. The bullet's detection looks for it on struck
// "Enemy" colliders: its multiplier scales the damage, `hitPoint` names the
// shot in the score pop-up and `bonusPoint` raises the kill score of a shot
// that does not kill. A zone named "Head" always takes ten times the damage.
#include <string>

#include "game/combat/HitZone.hpp"

class Hit_Body : public HitZone {
    ENG_COMPONENT(Hit_Body)

    static constexpr float kHeadMult = 10;

    std::string hitPoint = "Body";
    int bonusPoint = 1;

    void start() override;

    void OnHit(eng::Transform& hit, const BulletStrike& bullet) override;
    void OnHit(const eng::RaycastHit& hit, const BulletStrike& bullet) override;
};
