/*
 * Plays a sound at the point of impact, then hands the same hit on to the base class's handling.
 */
#include "game/combat/Hit_Normal.hpp"

#include "engine/physics/raycast_hit.hpp"

ENG_REGISTER(Hit_Normal)

void Hit_Normal::describe(eng::TypeBuilder<Hit_Normal>& t) { t.base<AS_BulletHiter>(); }

void Hit_Normal::OnHit(const eng::RaycastHit& hit, const BulletStrike& bullet) {
    AddAudio(hit.point);
    AS_BulletHiter::OnHit(hit, bullet);
}
