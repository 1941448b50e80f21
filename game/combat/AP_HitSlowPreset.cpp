/*
 * Leaves the flight alone and stages the hit, for a target with any tag. The view lasts 2 real
 * seconds but the slow motion 1, so the second half eases back to normal speed.
 */
#include "game/combat/AP_HitSlowPreset.hpp"

#include "engine/core/transform.hpp"
#include "game/combat/AS_ActionCamera.hpp"

ENG_REGISTER(AP_HitSlowPreset)

void AP_HitSlowPreset::describe(eng::TypeBuilder<AP_HitSlowPreset>& t) {
    t.base<AS_ActionPreset>();
}

void AP_HitSlowPreset::Shoot(eng::GameObject& bullet) {
    if (AS_ActionCamera* cam = camera()) cam->ObjectLookAt = nullptr;
    AS_ActionPreset::Shoot(bullet);
}

void AP_HitSlowPreset::TargetHited(eng::GameObject& bullet, eng::GameObject& target,
                                   eng::Vec3 point) {
    if (AS_ActionCamera* cam = camera()) {
        cam->SetPositionDistance(point, true);
        cam->lookAtPosition = point;
        cam->ActionBullet(2);
        cam->SlowmotionNow(0.03f, 1);
        cam->SetFOV(20, true, 0.1f);
        cam->Follow = true;
        // Five units back along the bullet's path, as a cut, while the field of view still blends.
        cam->SetPosition(point - bullet.transform().forward() * 5, false);
    }
    AS_ActionPreset::TargetHited(bullet, target, point);
}
