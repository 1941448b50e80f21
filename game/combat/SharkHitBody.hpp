#pragma once
// A body part of a beast: bullet hits hurt the beast at once, by the zone's
// multiplier, and hand over the distance from the firing point for the kill
// score.
#include "game/combat/HitZone.hpp"

class SharkHitBody : public HitZone {
    ENG_COMPONENT(SharkHitBody)

    void OnHit(eng::Transform& hit, const BulletStrike& bullet) override;
    void OnHit(const eng::RaycastHit& hit, const BulletStrike& bullet) override;
};
