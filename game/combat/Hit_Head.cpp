/*
 * Takes the zone's damage first, then plays the sound at the hit point and runs the base class's
 * hit handling.
 */
#include "game/combat/Hit_Head.hpp"

#include "engine/physics/raycast_hit.hpp"

ENG_REGISTER(Hit_Head)

void Hit_Head::describe(eng::TypeBuilder<Hit_Head>& t) { t.base<HitZone>(); }

void Hit_Head::OnHit(const eng::RaycastHit& hit, const BulletStrike& bullet) {
    zoneDamage(hit, bullet);
    AddAudio(hit.point);
    AS_BulletHiter::OnHit(hit, bullet);
}
