#pragma once
// What the body-zone receivers share: the zone's damage multiplier and the
// damage receiver of the character the zone belongs to.
#include "game/combat/AS_BulletHiter.hpp"

class DamageManager;

class HitZone : public AS_BulletHiter {
    ENG_COMPONENT(HitZone)

    float DamageMult = 1;
    eng::Ref<DamageManager> damageManage;

    void start() override;
    // The character's damage receiver: the nearest one up the zone's own
    // hierarchy, else the first under its root. Found on first use when the
    // zone has not started yet.
    DamageManager* damageReceiver();
    // The bullet's damage scaled by the zone.
    int ZoneDamage(int bulletDamage) const;

  protected:
    // Zone damage of a ray hit: the body-zone form, which a soldier's damage
    // receiver accepts without change (the bullet's detection hurts it).
    void zoneDamage(const eng::RaycastHit& hit, const BulletStrike& bullet);
};
