#include "game/combat/AS_ActionPreset.hpp"

#include "game/combat/AS_SniperKit.hpp"

ENG_REGISTER(AS_ActionPreset)

// The camera is found at run time, never authored: it registers itself in the
// kit when it is created.
void AS_ActionPreset::describe(eng::TypeBuilder<AS_ActionPreset>& t) {
    t.field("BaseDistance", &AS_ActionPreset::BaseDistance);
}

void AS_ActionPreset::Initialize() {
    if (!ActionCam) ActionCam = AS_SniperKit::ActionCam;
}

ActionCamCalls* AS_ActionPreset::calls() {
    Initialize();  // the camera may have come after the preset
    ActionCamCalls* cam = ActionCamCalls::of(ActionCam.get());
    if (cam) cam->SetBaseDistance(BaseDistance);
    return cam;
}

AS_ActionCamera* AS_ActionPreset::camera() { return calls() ? ActionCam.get() : nullptr; }

void AS_ActionPreset::Shoot(eng::GameObject& bullet) {
    if (ActionCamCalls* cam = calls()) cam->BulletFired(bullet);
}

void AS_ActionPreset::FirstDetected(eng::GameObject& bullet, eng::GameObject& target, eng::Vec3) {
    if (ActionCamCalls* cam = calls()) cam->TargetSeen(bullet, target);
}

void AS_ActionPreset::TargetDetected(eng::GameObject& bullet, eng::GameObject& target,
                                     eng::Vec3 point) {
    // The qualified call runs this base version even when a derived preset overrides
    // FirstDetected.
    AS_ActionPreset::FirstDetected(bullet, target, point);
}

void AS_ActionPreset::TargetHited(eng::GameObject&, eng::GameObject&, eng::Vec3) {
    if (ActionCamCalls* cam = calls()) cam->TargetStruck();
}

void AS_ActionPreset::OnBulletDestroy() {
    if (ActionCamCalls* cam = calls()) cam->BulletGone();
}
