/*
 * Turns a bullet's reports into state on the action camera. Each report goes through camera(),
 * which retries the lookup and copies BaseDistance across, so the distance must be set before the
 * report is made. A hit sets the flag that decides whether the bullet's end clears the view.
 */
#include "game/combat/AS_ActionPreset.hpp"

#include "engine/core/engine.hpp"
#include "game/combat/AS_ActionCamera.hpp"

ENG_REGISTER(AS_ActionPreset)

void AS_ActionPreset::describe(eng::TypeBuilder<AS_ActionPreset>& t) {
    t.field("ActionCam", &AS_ActionPreset::ActionCam)
        .field("BaseDistance", &AS_ActionPreset::BaseDistance);
}

void AS_ActionPreset::Initialize() {
    if (!ActionCam) ActionCam = eng::findObjectOfType<AS_ActionCamera>();
}

AS_ActionCamera* AS_ActionPreset::camera() {
    Initialize();  // the camera may have come after the preset
    AS_ActionCamera* cam = ActionCam.get();
    if (cam) cam->BaseDistance = BaseDistance;
    return cam;
}

void AS_ActionPreset::Shoot(eng::GameObject& bullet) {
    if (AS_ActionCamera* cam = camera()) cam->CurrentBullet = &bullet;
}

void AS_ActionPreset::FirstDetected(eng::GameObject& bullet, eng::GameObject& target, eng::Vec3) {
    if (AS_ActionCamera* cam = camera()) {
        cam->Detected = true;
        cam->TargetShouldHit = &target;
        // The bullet's own position at detection; the detected point is not used here.
        cam->PositionFirstDetect = bullet.transform().position();
    }
}

void AS_ActionPreset::TargetDetected(eng::GameObject& bullet, eng::GameObject& target,
                                     eng::Vec3 point) {
    // The qualified call runs this base version even when a derived preset overrides
    // FirstDetected.
    AS_ActionPreset::FirstDetected(bullet, target, point);
}

void AS_ActionPreset::TargetHited(eng::GameObject&, eng::GameObject&, eng::Vec3) {
    if (AS_ActionCamera* cam = camera()) cam->HitTarget = true;
}

void AS_ActionPreset::OnBulletDestroy() {
    AS_ActionCamera* cam = camera();
    // After a hit the view and the time scale are left as they are.
    if (!cam || cam->HitTarget) return;
    // A bullet spent without a hit: the view comes back and time eases to normal.
    cam->ClearTarget();
    cam->timeSetByASK = true;
    cam->timeScaleTarget = 1;
}
