/*
 * Stages a shot in steps: a mild slowdown at first detection, a camera placed at the target while
 * the bullet is in flight, and a hold on the hit. How TargetHited acts depends on the camera's
 * Detected flag. The base preset is called last in each step, with or without a camera.
 */
#include "game/combat/AP_SlowHitPreset.hpp"

#include "engine/core/transform.hpp"
#include "game/combat/AS_ActionCamera.hpp"

ENG_REGISTER(AP_SlowHitPreset)

void AP_SlowHitPreset::describe(eng::TypeBuilder<AP_SlowHitPreset>& t) {
    t.base<AS_ActionPreset>();
}

void AP_SlowHitPreset::Shoot(eng::GameObject& bullet) {
    if (AS_ActionCamera* cam = camera()) {
        cam->ObjectLookAt = nullptr;
        cam->FOVTarget = 20;
        cam->SetPosition(bullet.transform().position(), false);
    }
    AS_ActionPreset::Shoot(bullet);
}

void AP_SlowHitPreset::FirstDetected(eng::GameObject& bullet, eng::GameObject& target,
                                     eng::Vec3 point) {
    AS_ActionCamera* cam = camera();
    if (cam && !cam->InAction) cam->Slowmotion(0.5f, 1);
    AS_ActionPreset::FirstDetected(bullet, target, point);
}

void AP_SlowHitPreset::TargetDetected(eng::GameObject& bullet, eng::GameObject& target,
                                      eng::Vec3 point) {
    if (AS_ActionCamera* cam = camera()) {
        cam->lookAtPosition = point;
        // With Follow off, cameraUpdate leaves cameraPosition alone, so the camera waits at the
        // target instead of trailing the bullet.
        cam->Follow = false;
        cam->SlowmotionNow(0.02f, 3);
        cam->SetPositionDistance(point, false);
        cam->ActionBullet(10);
        cam->SetFOV(10, true, 0.1f);
    }
    AS_ActionPreset::TargetDetected(bullet, target, point);
}

void AP_SlowHitPreset::TargetHited(eng::GameObject& bullet, eng::GameObject& target,
                                   eng::Vec3 point) {
    if (AS_ActionCamera* cam = camera()) {
        // With Detected set, the present framing is kept and only the view timer restarts, at 3
        // seconds; otherwise the framing and slow motion are set up here.
        if (cam->Detected) {
            cam->ActionBullet(3);
        } else {
            cam->SetPositionDistance(point, true);
            cam->ActionBullet(3);
            cam->SlowmotionNow(0.03f, 2);
            cam->Follow = false;
        }
    }
    AS_ActionPreset::TargetHited(bullet, target, point);
}
