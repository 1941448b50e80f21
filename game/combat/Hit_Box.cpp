/*
 * Applies zone damage for ray hits at the authored multiplier, then adds sound and the base
 * handling.
 */
#include "game/combat/Hit_Box.hpp"

#include "engine/physics/raycast_hit.hpp"

ENG_REGISTER(Hit_Box)

void Hit_Box::describe(eng::TypeBuilder<Hit_Box>& t) { t.base<HitZone>(); }

void Hit_Box::OnHit(const eng::RaycastHit& hit, const BulletStrike& bullet) {
    zoneDamage(hit, bullet);
    AddAudio(hit.point);
    AS_BulletHiter::OnHit(hit, bullet);
}
