/*
 * Slows time to a tenth for one real second when the bullet hits, whatever the target's tag, and
 * otherwise only releases the camera's look-at object on firing.
 */
#include "game/combat/AP_FastHit.hpp"

#include "game/combat/AS_ActionCamera.hpp"

ENG_REGISTER(AP_FastHit)

void AP_FastHit::describe(eng::TypeBuilder<AP_FastHit>& t) { t.base<AS_ActionPreset>(); }

void AP_FastHit::Shoot(eng::GameObject& bullet) {
    if (AS_ActionCamera* cam = camera()) cam->ObjectLookAt = nullptr;
    AS_ActionPreset::Shoot(bullet);
}

void AP_FastHit::TargetHited(eng::GameObject& bullet, eng::GameObject& target, eng::Vec3 point) {
    if (AS_ActionCamera* cam = camera()) cam->SlowmotionNow(0.1f, 1);
    AS_ActionPreset::TargetHited(bullet, target, point);
}
