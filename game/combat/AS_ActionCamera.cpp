/*
 * Drives the view and the speed of time around one bullet. Callers only set targets such as a
 * look-at point, a distance, a field of view or a time scale, and the frame hooks move toward
 * them: update() eases time and ends expired windows, fixedUpdate() moves and turns the camera and
 * then probes for walls, and lateUpdate() gives up on a target the bullet has passed.
 * CameraActive() and CameraRestore() are a pair guarded by cameraTemp, so the cameras they switch
 * are remembered once and restored once. ClearTarget() brings an action back to idle but leaves
 * the time scale to its callers.
 */
#include "game/combat/AS_ActionCamera.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_listener.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/input/input.hpp"
#include "engine/math/mathf.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/light.hpp"
#include "game/combat/AS_ActionPreset.hpp"
#include "game/combat/AS_SniperKit.hpp"
#include "game/combat/DamageManager.hpp"
#include "game/combat/FPSInputController.hpp"
#include "game/data/Global.hpp"
#include "game/level/GamePlay.hpp"

ENG_REGISTER(AS_ActionCamera)

void AS_ActionCamera::describe(eng::TypeBuilder<AS_ActionCamera>& t) {
    // The remembered cameras, hidUI_ and initialFixedTimeStep stay out of this table, because they
    // hold state that has a meaning only while the game runs.
    t.field("ActionPresets", &AS_ActionCamera::ActionPresets)
        .field("PresetIndex", &AS_ActionCamera::PresetIndex)
        .field("RandomIndex", &AS_ActionCamera::RandomIndex)
        .field("FOVTarget", &AS_ActionCamera::FOVTarget)
        .field("FOVspeed", &AS_ActionCamera::FOVspeed)
        .field("ObjectLookAt", &AS_ActionCamera::ObjectLookAt)
        .field("lookAtPosition", &AS_ActionCamera::lookAtPosition)
        .field("LookAtOffset", &AS_ActionCamera::LookAtOffset)
        .field("cameraPosition", &AS_ActionCamera::cameraPosition)
        .field("CameraOffset", &AS_ActionCamera::CameraOffset)
        .field("Follow", &AS_ActionCamera::Follow)
        .field("Length", &AS_ActionCamera::Length)
        .field("LengthMult", &AS_ActionCamera::LengthMult)
        .field("lengthCast", &AS_ActionCamera::lengthCast)
        .field("BaseDistance", &AS_ActionCamera::BaseDistance)
        .field("TimeDuration", &AS_ActionCamera::TimeDuration)
        .field("timeTemp", &AS_ActionCamera::timeTemp)
        .field("SlowTimeDuration", &AS_ActionCamera::SlowTimeDuration)
        .field("slowtimeTemp", &AS_ActionCamera::slowtimeTemp)
        .field("timeScaleTarget", &AS_ActionCamera::timeScaleTarget)
        .field("timeSetByASK", &AS_ActionCamera::timeSetByASK)
        .field("HaveAnotherTimeSytem", &AS_ActionCamera::HaveAnotherTimeSytem)
        .field("InAction", &AS_ActionCamera::InAction)
        .field("Detected", &AS_ActionCamera::Detected)
        .field("HitTarget", &AS_ActionCamera::HitTarget)
        .field("TargetShouldHit", &AS_ActionCamera::TargetShouldHit)
        .field("PositionFirstDetect", &AS_ActionCamera::PositionFirstDetect)
        .field("CurrentBullet", &AS_ActionCamera::CurrentBullet)
        .field("CollisionEnabled", &AS_ActionCamera::CollisionEnabled)
        .field("onWallCollision", &AS_ActionCamera::onWallCollision)
        .field("IgnoreCameraLayer", &AS_ActionCamera::IgnoreCameraLayer)
        .field("ColliderOffset", &AS_ActionCamera::ColliderOffset)
        .field("SpotLight", &AS_ActionCamera::SpotLight)
        .field("MainCamera", &AS_ActionCamera::MainCamera)
        .field("fovTemp", &AS_ActionCamera::fovTemp)
        .field("cameraTemp", &AS_ActionCamera::cameraTemp)
        .op("ActionBullet", &AS_ActionCamera::ActionBullet)
        .op("TimeSet", &AS_ActionCamera::TimeSet)
        .op("TimeSetNow", &AS_ActionCamera::TimeSetNow)
        .op("ClearTime", &AS_ActionCamera::ClearTime)
        .op("ResetFOV", &AS_ActionCamera::ResetFOV)
        .op("ClearTarget", &AS_ActionCamera::ClearTarget)
        .op("CameraActive", &AS_ActionCamera::CameraActive)
        .op("CameraRestore", &AS_ActionCamera::CameraRestore)
        .op("SkipAction", &AS_ActionCamera::SkipAction);
}

namespace {

// The stamps timeTemp and slowtimeTemp must come from this same clock, since update() compares
// them with it. A window of 2 lasts two real seconds even at a time scale of 0.1.
float now() { return eng::Time::unscaledTime(); }

// Null when there is no level, so callers check it before asking for a pause or the interface.
GamePlay* level() { return GamePlay::instance.get(); }

// The player can take the controls back: present, active and not dead.
bool playerAlive(GamePlay& gp) {
    if (!gp.player || !gp.player->activeInHierarchy()) return false;
    auto* health = gp.player->getComponent<DamageManager>();
    // A player without a DamageManager cannot be found dead and counts as alive.
    return !health || health->hp > 0;
}

}  // namespace

// ---------------------------------------------------------------- lifecycle

void AS_ActionCamera::awake() { AS_SniperKit::ActionCam = this; }

// The conversion to the base needs the complete class, which is known here. A null camera stays
// null, and AS_ActionPreset::calls() relies on that to do nothing.
ActionCamCalls* ActionCamCalls::of(AS_ActionCamera* cam) { return cam; }

// Keeps the bullet's position, not the target's: lateUpdate() needs to know from which side the
// bullet came. A later report replaces both the target and the position.
void AS_ActionCamera::TargetSeen(eng::GameObject& bullet, eng::GameObject& target) {
    Detected = true;
    TargetShouldHit = &target;
    PositionFirstDetect = bullet.transform().position();
}

// After a hit the action goes on, so the impact stays in view until its window ends. Without a hit
// the view goes back now, while time eases to 1 in update(); timeSetByASK keeps that easing
// running even when another system shares the time scale.
void AS_ActionCamera::BulletGone() {
    if (HitTarget) return;
    ClearTarget();
    timeSetByASK = true;
    timeScaleTarget = 1;
}

void AS_ActionCamera::start() {
    for (auto& p : ActionPresets)
        if (p) p->Initialize();
    if (auto* cam = getComponent<eng::Camera>()) {
        MainCamera = cam;
        // The resting field of view, to which ClearTarget() and ResetFOV() return. It has to be
        // read before the ClearTarget() below copies it into FOVTarget.
        fovTemp = cam->fieldOfView;
    }
    // Taken once: a camera of an earlier scene may not leave a small step
    // behind for this one to take as normal.
    if (initialFixedTimeStep <= 0) initialFixedTimeStep = eng::Time::fixedDeltaTime();
    // Starts the wanted position where the camera stands, otherwise the first physics steps would
    // pull it toward the origin.
    cameraPosition = transform().position();
    ClearTarget();  // idle is the cleared state, from the first frame on
}

void AS_ActionCamera::onDisable() {
    CameraRestore();
    restoreTime();
}

// Time is put back here too, and a second pass writes the same values. The kit's entry is cleared
// only if it still names this camera, since a newer one may have registered itself in awake()
// already.
void AS_ActionCamera::onDestroy() {
    restoreTime();
    if (AS_SniperKit::ActionCam.get() == this) AS_SniperKit::ActionCam = nullptr;
}

void AS_ActionCamera::restoreTime() {
    // Leaving in slow motion never carries it into the next scene.
    if (timeSetByASK || !HaveAnotherTimeSytem) {
        GamePlay* gp = level();
        // A scale of 0 or a paused level means that something else has stopped time, and writing 1
        // here would set the game running again.
        if (!(gp && gp->IsPause) && eng::Time::timeScale() > 0) eng::Time::setTimeScale(1);
        timeSetByASK = false;
        timeScaleTarget = 1;
    }
    if (initialFixedTimeStep > 0) eng::Time::setFixedDeltaTime(initialFixedTimeStep);
}

// Scales the physics step along with time, so the number of steps per real second stays the same:
// a configured step of 0.02 becomes 0.002 at a scale of 0.1. At 0 the step keeps its last length
// instead of becoming zero.
void AS_ActionCamera::setTimeScale(float s) {
    eng::Time::setTimeScale(s);
    if (initialFixedTimeStep > 0 && s > 0) eng::Time::setFixedDeltaTime(initialFixedTimeStep * s);
}

// ---------------------------------------------------------------- every frame

void AS_ActionCamera::update() {
    float t = now();
    // Without another owner of time this runs every frame; with one, only while a request of this
    // camera is still open.
    if (timeSetByASK || !HaveAnotherTimeSytem) {
        // A pause owns the time scale and the physics step while it lasts.
        GamePlay* gp = level();
        if (!(gp && gp->IsPause)) {
            float s = eng::Time::timeScale();
            s += (timeScaleTarget - s) * 0.5f;
            // The snap lets the test for exactly 1 below succeed after a few frames. From 0.1 back
            // to 1 the gap of 0.9 halves to about 0.0009 in the tenth frame, which is under the
            // limit.
            if (std::abs(timeScaleTarget - s) < 1e-3f) s = timeScaleTarget;
            setTimeScale(s);
        }
        // The slow motion is over; it lets go of the time scale only once it
        // is back to normal, so another owner of time never inherits it slow.
        if (t >= slowtimeTemp + SlowTimeDuration) {
            timeScaleTarget = 1;
            if (eng::Time::timeScale() == 1) timeSetByASK = false;
        }
    }
    // Runs in every frame past the window, not just once. Follow, offsets or a field of view set
    // without an open window are therefore wiped by the next frame.
    if (t >= timeTemp + TimeDuration) ClearTarget();
    if (cameraTemp) {
        // A remembered camera that something else switched on during the action is switched off
        // again, or it would compete for the view.
        for (const Remembered& r : cams_)
            if (r.camera && r.camera->enabled()) r.camera->setEnabled(false);
        if (Tapped()) SkipAction();
    }
    if (MainCamera && SpotLight) SpotLight->setEnabled(MainCamera->enabled());
}

// Also used by AS_Bullet::update() to skip its own camera shot. Only the frame of the press
// counts, so a finger that stays down does not skip again.
bool AS_ActionCamera::Tapped() {
    if (eng::Input::getMouseButtonDown(0)) return true;
    for (int i = 0; i < eng::Input::touchCount(); ++i)
        if (eng::Input::getTouch(i).phase == eng::TouchPhase::Began) return true;
    return false;
}

// The order matters: cameraUpdate() uses the wall found in the previous step and then resets
// lengthCast to its full length, and cameraCollision() shortens it again from the new position.
void AS_ActionCamera::fixedUpdate() {
    cameraUpdate();
    cameraCollision();
}

void AS_ActionCamera::cameraUpdate() {
    if (ObjectLookAt) lookAtPosition = ObjectLookAt->transform().position();
    eng::Transform& tr = transform();
    // Against a wall the camera jumps straight to the shortened distance; easing there would leave
    // it inside the wall for some steps. In the open it covers half the remaining way in each
    // physics step.
    if (onWallCollision) {
        tr.setPosition(lookAtPosition - tr.forward() * lengthCast);
        cameraPosition = tr.position();
    } else {
        tr.setPosition(
            eng::Vec3::lerp(tr.position(), cameraPosition - tr.forward() * BaseDistance, 0.5f));
    }
    if (MainCamera) {
        float f = MainCamera->fieldOfView;
        // A speed of 1 closes half the gap per step, so 60 toward 20 goes 40, 30, 25; a speed of 2
        // or more closes it at once.
        MainCamera->fieldOfView = f + (FOVTarget - f) * eng::mathf::clamp01(FOVspeed * 0.5f);
        // The scope overlay would cover the action view; the gun shows it
        // again in its next frame while zoomed.
        if (MainCamera->isActiveAndEnabled())
            if (FPSInputController* in = FPSInputController::instance.get())
                if (in->zoomimage) in->zoomimage->setActive(false);
    }
    eng::Vec3 look = lookAtPosition + LookAtOffset - tr.position();
    // With the camera on the looked-at point there is no direction to turn to, so the last
    // rotation stays.
    if (look.magnitude() > 1e-4f)
        tr.setRotation(facing_(look, [](eng::Vec3 d) { return eng::Quat::lookRotation(d); }));
    // Uses the rotation just set and the distance from the last probe, so it must come before
    // lengthCast is reset below.
    if (Follow) cameraPosition = lookAtPosition - tr.forward() * lengthCast + CameraOffset;
    lengthCast = Length * LengthMult;
}

void AS_ActionCamera::cameraCollision() {
    onWallCollision = false;
    // The ray starts at the looked-at point and runs out past the camera by ColliderOffset, so the
    // hit that counts is the wall nearest to the subject.
    eng::Vec3 p = lookAtPosition + LookAtOffset;
    eng::Vec3 toCam = transform().position() - p;
    float d = toCam.magnitude();
    if (InAction && d > 1e-4f) {
        eng::Vec3 u = toCam / d;
        // Starts beyond the ray's end, so a value left unchanged means no wall. With the camera 10
        // away and an offset of 1, the ray is 11 long and this is 12.
        float nearest = d + ColliderOffset + 1;
        for (const eng::RaycastHit& hit : eng::Physics::raycastAll(p, u, d + ColliderOffset)) {
            eng::GameObject* g = hit.collider ? &hit.collider->gameObject() : nullptr;
            // Walls only: not the camera itself, not its ignored layer, not a target.
            if (!g || g == &gameObject() || g->layer == IgnoreCameraLayer) continue;
            if (g->getComponent("AS_BulletHiter")) continue;
            if (hit.distance < nearest) nearest = hit.distance;
        }
        if (nearest <= d + ColliderOffset) {
            lengthCast = nearest;
            onWallCollision = true;
        }
    }
    if (!CollisionEnabled) onWallCollision = false;
}

void AS_ActionCamera::lateUpdate() {
    // The bullet flew past the target it was expected to hit.
    if (!TargetShouldHit || !CurrentBullet || HitTarget || !InAction) return;
    // One vector points from the bullet to the target, the other from the target back to the first
    // detection. Detected at 0 with the target at 10, a bullet at 4 gives a product of -1 and one
    // at 12 gives +1, so a positive value means it has passed. ClearTarget() drops InAction, which
    // keeps this from running again.
    eng::Vec3 target = TargetShouldHit->transform().position();
    eng::Vec3 a = (target - CurrentBullet->transform().position()).normalized();
    eng::Vec3 b = (PositionFirstDetect - target).normalized();
    if (eng::Vec3::dot(a, b) > 0) {
        ClearTarget();
        setTimeScale(1);
        timeScaleTarget = 1;
    }
}

// ---------------------------------------------------------------- operations

AS_ActionPreset* AS_ActionCamera::GetPresets() {
    int count = static_cast<int>(ActionPresets.size());
    if (count == 0) return nullptr;
    // The drawn index also serves when PresetIndex lies outside the list. The chosen entry may
    // itself be empty, so the caller has to check the result.
    int r = eng::Random::range(0, count);
    int i = (RandomIndex || PresetIndex < 0 || PresetIndex >= count) ? r : PresetIndex;
    return ActionPresets[static_cast<size_t>(i)].get();
}

// Calling this during an action restarts the window, while the cameras already remembered stay as
// they were.
void AS_ActionCamera::ActionBullet(float actionduration) {
    TimeDuration = actionduration;
    timeTemp = now();
    CollisionEnabled = true;
    setTarget();
}

void AS_ActionCamera::setTarget() {
    InAction = true;
    Global::isActionCam = true;
    // The others go off before this camera and its listener come on, so two views or listeners are
    // not active together.
    CameraActive();
    if (MainCamera) MainCamera->setEnabled(true);
    if (auto* listener = getComponent<eng::AudioListener>()) listener->setEnabled(true);
}

void AS_ActionCamera::Slowmotion(float timescale, float slowduration) {
    timeScaleTarget = timescale;
    timeSetByASK = true;
    SlowTimeDuration = slowduration;
    slowtimeTemp = now();
}

void AS_ActionCamera::SlowmotionNow(float timescale, float slowduration) {
    Slowmotion(timescale, slowduration);
    setTimeScale(timescale);
}

// Asking again for the scale already aimed at does not push the end of the window forward, so this
// can be called repeatedly during a flight.
void AS_ActionCamera::SlowmotionOnce(float timescale, float slowduration) {
    if (timeScaleTarget != timescale) Slowmotion(timescale, slowduration);
}

// Opens no window of its own: once the last one from Slowmotion() has run out, update() moves the
// target back to 1.
void AS_ActionCamera::TimeSet(float scale) {
    timeSetByASK = true;
    timeScaleTarget = scale;
}

void AS_ActionCamera::TimeSetNow(float scale) {
    TimeSet(scale);
    setTimeScale(scale);
}

void AS_ActionCamera::ClearTime() {
    setTimeScale(1);
    timeScaleTarget = 1;
}

// Without blending the value is written at once, and FOVTarget is set as well so cameraUpdate()
// holds it there.
void AS_ActionCamera::SetFOV(float target, bool blend, float speed) {
    FOVspeed = speed;
    FOVTarget = target;
    if (!blend && MainCamera) MainCamera->fieldOfView = target;
}

void AS_ActionCamera::ResetFOV() {
    FOVspeed = 1;
    FOVTarget = fovTemp;
}

void AS_ActionCamera::SetPosition(eng::Vec3 position, bool blend) {
    cameraPosition = position;
    if (!blend) transform().setPosition(position);
}

void AS_ActionCamera::SetPositionDistance(eng::Vec3 position, bool blend) {
    // CameraOffset counts in multiples of lengthCast here, while the Follow path in cameraUpdate()
    // adds it unscaled.
    cameraPosition = position + (CameraOffset - transform().forward()) * lengthCast;
    if (!blend) transform().setPosition(cameraPosition);
}

void AS_ActionCamera::SetLookAtPosition(eng::Vec3 pos) {
    // An object left here would overwrite the given point in the next cameraUpdate().
    ObjectLookAt = nullptr;
    lookAtPosition = pos;
}

// Points from point2 toward point1.
eng::Vec3 AS_ActionCamera::Direction(eng::Vec3 point1, eng::Vec3 point2) {
    return (point1 - point2).normalized();
}

void AS_ActionCamera::ClearTarget() {
    Follow = InAction = Detected = HitTarget = false;
    ObjectLookAt = nullptr;
    lengthCast = 0;
    LengthMult = 1;
    LookAtOffset = CameraOffset = eng::Vec3();
    FOVspeed = 1;
    FOVTarget = fovTemp;
    CameraRestore();
}

void AS_ActionCamera::CameraActive() {
    // A second pass would remember the other cameras as switched off, and they would stay off
    // after the action.
    if (cameraTemp) return;
    cams_.clear();
    for (eng::Camera* cam : eng::findObjectsOfType<eng::Camera>()) {
        if (cam == MainCamera.get() || cam->gameObject().layer == kUILayer) continue;
        Remembered r;
        r.camera = cam;
        r.enabled = cam->enabled();
        if (auto* listener = cam->gameObject().getComponent<eng::AudioListener>()) {
            r.listener = listener;
            r.listenerEnabled = listener->enabled();
            listener->setEnabled(false);
        }
        cam->setEnabled(false);
        cams_.push_back(r);
    }
    cameraTemp = true;
    // The head-up display and the controls go while the action has the view;
    // only what was showing is brought back.
    GamePlay* gp = level();
    // Read before DisableUI(), which would change the answer.
    hidUI_ = gp && gp->mainCanvas && gp->mainCanvas->activeInHierarchy();
    if (hidUI_) gp->DisableUI();
}

void AS_ActionCamera::CameraRestore() {
    // Lets ClearTarget() call this every idle frame without touching a camera.
    if (!cameraTemp) return;
    cameraTemp = false;
    Global::isActionCam = false;
    if (MainCamera) MainCamera->setEnabled(false);
    if (auto* listener = getComponent<eng::AudioListener>()) listener->setEnabled(false);
    // By reference: a camera that came or went meanwhile changes nothing for the others.
    for (const Remembered& r : cams_) {
        if (r.camera) r.camera->setEnabled(r.enabled);
        if (r.listener) r.listener->setEnabled(r.listenerEnabled);
    }
    cams_.clear();
    if (hidUI_) {
        hidUI_ = false;
        GamePlay* gp = level();
        if (gp && playerAlive(*gp)) gp->EnableUI();
    }
}

void AS_ActionCamera::SkipAction() {
    ClearTarget();
    // Released before time is set to 1, so another owner of the time scale has it back from the
    // next frame on.
    timeSetByASK = false;
    ClearTime();
}
