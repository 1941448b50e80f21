/*
 * Steers the action camera through a bullet's flight: each hook sets the camera up for its stage,
 * then calls the AS_ActionPreset version, even when there is no camera or the target isn't tagged
 * "Enemy". Shoot() clears `detected`, FirstDetected() sets it once it has set up the camera, and
 * TargetHited() reads it to choose between two closing views.
 */
#include "game/combat/AP_BulletFollowPreset.hpp"

#include "engine/core/transform.hpp"
#include "game/combat/AS_ActionCamera.hpp"

ENG_REGISTER(AP_BulletFollowPreset)

void AP_BulletFollowPreset::describe(eng::TypeBuilder<AP_BulletFollowPreset>& t) {
    t.base<AS_ActionPreset>().field("detected", &AP_BulletFollowPreset::detected);
}

void AP_BulletFollowPreset::Shoot(eng::GameObject& bullet) {
    if (AS_ActionCamera* cam = camera()) {
        detected = false;
        cam->FOVTarget = 20;
        cam->InAction = false;
        cam->ObjectLookAt = &bullet;
        cam->SetPosition(bullet.transform().position(), false);
    }
    AS_ActionPreset::Shoot(bullet);
}

void AP_BulletFollowPreset::FirstDetected(eng::GameObject& bullet, eng::GameObject& target,
                                          eng::Vec3 point) {
    AS_ActionCamera* cam = camera();
    if (cam && !cam->InAction && target.tag() == "Enemy") {
        eng::Transform& b = bullet.transform();
        cam->ObjectLookAt = &bullet;
        cam->Follow = true;
        cam->ActionBullet(10);
        cam->SlowmotionNow(0.5f, 3);
        cam->LengthMult = 0.1f;
        // With right (1, 0, 0) and forward (0, 0, 1), this is one unit to the bullet's right and
        // one behind it; the offset below is (0.2, 0, -0.2).
        cam->SetPosition(b.position() + b.right() - b.forward(), cam->Detected);
        cam->CameraOffset = (b.right() - b.forward()) * 0.2f;
        detected = true;
    }
    AS_ActionPreset::FirstDetected(bullet, target, point);
}

// Tests HitTarget, not InAction, so it can still run with the camera in action. It leaves
// `detected` alone: without a successful FirstDetected(), the hit gets the second closing view.
void AP_BulletFollowPreset::TargetDetected(eng::GameObject& bullet, eng::GameObject& target,
                                           eng::Vec3 point) {
    AS_ActionCamera* cam = camera();
    if (cam && !cam->HitTarget && target.tag() == "Enemy") {
        eng::Transform& b = bullet.transform();
        cam->Follow = true;
        cam->ActionBullet(10);
        cam->Slowmotion(0.015f, 10);
        cam->LengthMult = 0.1f;
        cam->SetFOV(10, true, 0.1f);
        cam->SetPosition(b.position() + b.right() - b.forward(), cam->Detected);
        cam->CameraOffset = b.right() * 0.2f - b.forward();
    }
    AS_ActionPreset::TargetDetected(bullet, target, point);
}

void AP_BulletFollowPreset::TargetHited(eng::GameObject& bullet, eng::GameObject& target,
                                        eng::Vec3 point) {
    if (AS_ActionCamera* cam = camera()) {
        eng::Transform& b = bullet.transform();
        // The camera may be watching another bullet by now, so its look-at is cleared only if it
        // is still this one.
        if (cam->ObjectLookAt.get() == &bullet) cam->ObjectLookAt = nullptr;
        if (target.tag() == "Enemy") {
            if (detected) {
                cam->ActionBullet(2);
                cam->SlowmotionNow(0.1f, 1.6f);
                cam->Follow = false;
                cam->lookAtPosition = point;
                cam->SetPosition(b.position() + b.right(), false);
                cam->CameraOffset = eng::Vec3();
                cam->ResetFOV();
            } else {
                // Reset before setting the 20, so the reset can't overwrite it.
                cam->ResetFOV();
                cam->FOVTarget = 20;
                cam->ActionBullet(2);
                cam->SlowmotionNow(0.1f, 1.6f);
                cam->Follow = false;
                // Five units back along the flight: a hit at (0, 0, 50) with forward (0, 0, 1)
                // gives (0, 0, 45).
                cam->SetPosition(point - b.forward() * 5, false);
                cam->lookAtPosition = point;
            }
        }
    }
    AS_ActionPreset::TargetHited(bullet, target, point);
}
