/*
 * Turns a bullet's ray hit into scaled damage on the owning character. The receiver is looked up
 * once and kept, at start or at the first hit, whichever comes first.
 */
#include "game/combat/HitZone.hpp"

#include "engine/physics/raycast_hit.hpp"
#include "game/combat/DamageManager.hpp"

void HitZone::describe(eng::TypeBuilder<HitZone>& t) {
    t.base<AS_BulletHiter>()
        .field("DamageMult", &HitZone::DamageMult)
        .field("damageManage", &HitZone::damageManage);
}

void HitZone::start() { damageReceiver(); }

DamageManager* HitZone::damageReceiver() {
    if (!damageManage) {
        // Its own character first: several characters share one root in a level.
        damageManage = getComponentInParent<DamageManager>();
        if (!damageManage)
            damageManage =
                transform().root().gameObject().getComponentInChildren<DamageManager>(true);
    }
    return damageManage.get();
}

int HitZone::ZoneDamage(int bulletDamage) const {
    // The cast drops the fraction: a multiplier of 1.5 on 25 gives 37.
    return static_cast<int>(DamageMult * static_cast<float>(bulletDamage));
}

void HitZone::zoneDamage(const eng::RaycastHit& hit, const BulletStrike& bullet) {
    DamageManager* dm = damageReceiver();
    // Without a receiver, the hit does no damage.
    if (!dm) return;
    float distance = (hit.point - bullet.origin).magnitude();
    dm->ApplyDamage(ZoneDamage(bullet.damage), bullet.bullet.forward() * bullet.force,
                    &gameObject(), distance, Suffix);
}
