/*
 * Passes ray hits on as damage, then sound, then the base class's handling; the transform form
 * leaves out the damage.
 */
#include "game/combat/Hit_Body.hpp"

#include "engine/physics/raycast_hit.hpp"

ENG_REGISTER(Hit_Body)

void Hit_Body::describe(eng::TypeBuilder<Hit_Body>& t) {
    t.base<HitZone>()
        .field("hitPoint", &Hit_Body::hitPoint)
        .field("bonusPoint", &Hit_Body::bonusPoint);
}

void Hit_Body::start() {
    HitZone::start();
    // Replaces any authored multiplier, so 25 damage becomes 250.
    if (hitPoint == "Head") DamageMult = kHeadMult;
}

void Hit_Body::OnHit(eng::Transform& hit, const BulletStrike& bullet) {
    AddAudio(hit.position());
    AS_BulletHiter::OnHit(hit, bullet);
}

void Hit_Body::OnHit(const eng::RaycastHit& hit, const BulletStrike& bullet) {
    zoneDamage(hit, bullet);
    AddAudio(hit.point);
    AS_BulletHiter::OnHit(hit, bullet);
}
