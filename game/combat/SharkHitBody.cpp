/*
 * Hurts the beast on a ray hit and shows a hit marker, then plays the sound and the base handling
 * whether or not a receiver was found.
 */
#include "game/combat/SharkHitBody.hpp"

#include "engine/physics/raycast_hit.hpp"
#include "game/combat/DamageManager.hpp"
#include "game/combat/HitMarker.hpp"

ENG_REGISTER(SharkHitBody)

void SharkHitBody::describe(eng::TypeBuilder<SharkHitBody>& t) { t.base<HitZone>(); }

// This overload deals no damage; it has no hit point, so the sound is placed at the bullet.
void SharkHitBody::OnHit(eng::Transform& hit, const BulletStrike& bullet) {
    AddAudio(bullet.bullet.position());
    AS_BulletHiter::OnHit(hit, bullet);
}

void SharkHitBody::OnHit(const eng::RaycastHit& hit, const BulletStrike& bullet) {
    if (DamageManager* dm = damageReceiver()) {
        dm->deadsuffix = Suffix;
        float distance = (hit.point - bullet.origin).magnitude();
        // Read before ApplyDamage changes the state, so hits on an already dead beast show no
        // marker.
        bool alive = !dm->dead && dm->hp >= 1;
        bool killed =
            dm->ApplyDamage(ZoneDamage(bullet.damage), bullet.bullet.forward() * bullet.force,
                            &gameObject(), distance);
        if (alive) HitMarker::Show(killed);
    }
    AddAudio(hit.point);
    AS_BulletHiter::OnHit(hit, bullet);
}
