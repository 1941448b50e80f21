/*
 * Slows time to a tenth at first detection and sets the camera near the bullet without calling
 * ActionBullet. On a hit it puts the camera back to idle.
 */
#include "game/combat/AP_Slowmotion.hpp"

#include "engine/core/transform.hpp"
#include "game/combat/AS_ActionCamera.hpp"

ENG_REGISTER(AP_Slowmotion)

void AP_Slowmotion::describe(eng::TypeBuilder<AP_Slowmotion>& t) {
    t.base<AS_ActionPreset>().field("ZoomMulti", &AP_Slowmotion::ZoomMulti);
}

void AP_Slowmotion::Shoot(eng::GameObject& bullet) {
    if (AS_ActionCamera* cam = camera()) {
        cam->ObjectLookAt = nullptr;
        cam->InAction = false;
        cam->Follow = false;
        cam->FOVTarget = 20;
    }
    AS_ActionPreset::Shoot(bullet);
}

void AP_Slowmotion::FirstDetected(eng::GameObject& bullet, eng::GameObject& target,
                                  eng::Vec3 point) {
    AS_ActionCamera* cam = camera();
    if (cam && !cam->InAction) {
        eng::Transform& b = bullet.transform();
        cam->Follow = true;
        // ZoomMulti scales both distances: 1 gives one unit right and two behind, 2 gives two
        // right and four behind.
        cam->SetPosition(b.position() + (b.right() - b.forward() * 2) * ZoomMulti, false);
        cam->Slowmotion(0.1f, 1);
    }
    AS_ActionPreset::FirstDetected(bullet, target, point);
}

void AP_Slowmotion::TargetHited(eng::GameObject& bullet, eng::GameObject& target, eng::Vec3 point) {
    if (AS_ActionCamera* cam = camera()) {
        // This leaves the time scale alone, so the slow motion still runs until its own second is
        // over.
        cam->ClearTarget();
        cam->ResetFOV();
    }
    AS_ActionPreset::TargetHited(bullet, target, point);
}
