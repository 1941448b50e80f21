/*
 * Turns the player's view after eased aim targets, with sway, kick and a walking bob on top, and
 * passes movement on to the character motor. Each update adds input and sway to rotationXtemp and
 * rotationYtemp, lets rotationX and rotationY ease after them, and writes the turn. It settles the
 * breath last, so a new breath value scales the sway of the next frame. fixedUpdate moves the
 * camera around the rest pose that start records, so start has to come first.
 */
#include "game/combat/FPSController.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/math/mathf.hpp"
#include "engine/physics/character_controller.hpp"
#include "engine/physics/character_motor.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/camera.hpp"

ENG_REGISTER(FPSController)

void FPSController::describe(eng::TypeBuilder<FPSController>& t) {
    t.field("motor", &FPSController::motor)
        .field("mouseDirection", &FPSController::mouseDirection)
        .field("FPSCamera", &FPSController::FPSCamera)
        .field("FPSmain", &FPSController::FPSmain)
        .field("GunView", &FPSController::GunView)
        .field("sensitivityXMult", &FPSController::sensitivityXMult)
        .field("sensitivityYMult", &FPSController::sensitivityYMult)
        .field("sensitivityX", &FPSController::sensitivityX)
        .field("sensitivityY", &FPSController::sensitivityY)
        .field("minimumX", &FPSController::minimumX)
        .field("maximumX", &FPSController::maximumX)
        .field("minimumY", &FPSController::minimumY)
        .field("maximumY", &FPSController::maximumY)
        .field("delayMouse", &FPSController::delayMouse)
        .field("noiseX", &FPSController::noiseX)
        .field("noiseY", &FPSController::noiseY)
        .field("Noise", &FPSController::Noise)
        .field("swayMult", &FPSController::swayMult)
        .field("rotationX", &FPSController::rotationX)
        .field("rotationY", &FPSController::rotationY)
        .field("rotationXtemp", &FPSController::rotationXtemp)
        .field("rotationYtemp", &FPSController::rotationYtemp)
        .field("originalRotation", &FPSController::originalRotation)
        .field("noisedeltaX", &FPSController::noisedeltaX)
        .field("noisedeltaY", &FPSController::noisedeltaY)
        .field("stunY", &FPSController::stunY)
        .field("breathHolderValtarget", &FPSController::breathHolderValtarget)
        .field("breathHolderVal", &FPSController::breathHolderVal)
        .field("breathLimit", &FPSController::breathLimit)
        .field("breathHoldSeconds", &FPSController::breathHoldSeconds)
        .field("breathRecoverSeconds", &FPSController::breathRecoverSeconds)
        .field("breathOutSway", &FPSController::breathOutSway)
        .field("breathLeft", &FPSController::breathLeft)
        .field("outOfBreath", &FPSController::outOfBreath)
        .field("direction", &FPSController::direction)
        .field("rotationDif", &FPSController::rotationDif)
        .field("lastRotation", &FPSController::lastRotation)
        .field("localCameraPositionTemp", &FPSController::localCameraPositionTemp)
        .field("localCameraRotationTemp", &FPSController::localCameraRotationTemp)
        .field("localCameraRotationOffset", &FPSController::localCameraRotationOffset)
        .op("Jump", &FPSController::Jump)
        .op("Boost", &FPSController::Boost)
        .op("Holdbreath", &FPSController::Holdbreath)
        .op("Stun", &FPSController::Stun)
        .op("HideGun", &FPSController::HideGun);
}

void FPSController::start() {
    if (!FPSCamera) FPSCamera = getComponentInChildren<eng::Camera>(true);
    if (FPSCamera) {
        localCameraPositionTemp = FPSCamera->transform().localPosition();
        localCameraRotationTemp = FPSCamera->transform().localRotation();
    }
    // Replaces whatever the field held; without a motor on this object it becomes null, which
    // every later use checks for.
    motor = getComponent<eng::CharacterMotor>();
    if (auto* rb = getComponent<eng::Rigidbody>()) rb->freezeRotation = true;
    // The rest pose of what turns: with a body under the player, the body's own,
    // so a start point's heading on the player is not applied twice.
    originalRotation = turned().localRotation();
}

// The one transform that takes yaw and pitch. The rest pose, the turn and the walking heading all
// go through here, so they agree on which object that is.
eng::Transform& FPSController::turned() const {
    return FPSmain ? FPSmain->transform() : transform();
}

// Takes off at most one full turn before clamping: with limits of -60 and 60, 370 becomes 10,
// while 300 is clamped to 60.
float FPSController::ClampAngle(float angle, float min, float max) {
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return std::clamp(angle, min, max);
}

void FPSController::update() {
    float dt = eng::Time::deltaTime();
    float scale = eng::Time::timeScale();
    // The easing below is tuned per frame at 60 frames per second; real frame time
    // keeps the aim, the kick, the sway and the breath the same at any frame rate.
    float real = eng::Time::unscaledDeltaTime();
    // Frame time counted in reference frames: 1 at 60 frames a second, 2 at 30.
    float frames = real * eng::mathf::kReferenceFrameRate;

    if (motor) motor->boostMultiplier += (1 - motor->boostMultiplier) * dt;
    // Loses a twentieth per reference frame, so a kick of 10 stands at 9.5 after one. It runs on
    // real time and fades at the same pace in slow motion.
    stunY -= stunY * eased(stunEase_, 1.0f / 20, real);

    if (Noise) {
        float t = eng::Time::time();
        int r1 = eng::Random::range(-10, 10);
        // Only about a hundredth of the gap is closed per reference frame, so targets that jump at
        // random every frame still give a smooth drift. The time scale in the share slows the sway
        // along with the game.
        float share = eased(noiseEase_, scale / 100, real);
        noisedeltaX += (noiseX * std::cos(t) * static_cast<float>(r1) / 5 - noisedeltaX) * share;
        int r2 = eng::Random::range(-10, 10);
        noisedeltaY += (noiseY * std::sin(t) * static_cast<float>(r2) / 5 - noisedeltaY) * share;
    } else {
        noisedeltaX = noisedeltaY = 0;
    }

    // Aim input is a movement of this frame, so it adds up to the same turn at any
    // frame rate; the sway is a drift per frame and follows the frame time.
    rotationXtemp += mouseDirection.x * sensitivityX * sensitivityXMult +
                     noisedeltaX * breathHolderVal * swayMult * frames;
    // The sway moves the aim target itself, not just the picture, so it adds up until the player
    // corrects it. With noisedeltaY 0.4, breathHolderVal 0.5 and swayMult 1, the drift is 0.2
    // degrees per reference frame.
    rotationYtemp += mouseDirection.y * sensitivityY * sensitivityYMult +
                     noisedeltaY * breathHolderVal * swayMult * frames;

    // With delayMouse at 3 and normal time, a third of the remaining gap closes per reference
    // frame. A larger delayMouse or a slower game makes the view trail further behind its targets.
    float ease = eased(aimEase_, scale / delayMouse, real);
    rotationX += (rotationXtemp - rotationX) * ease;
    rotationY += (rotationYtemp - rotationY) * ease;

    // A full turn either way starts the count again, so the yaw never runs away.
    if (rotationX >= 360 || rotationX <= -360) rotationX = rotationXtemp = 0;

    rotationX = ClampAngle(rotationX, minimumX, maximumX);
    rotationY = ClampAngle(rotationY, minimumY, maximumY);
    // The target is held to the limits too; otherwise input past the limit would pile up and have
    // to be undone before the view moved back.
    rotationYtemp = ClampAngle(rotationYtemp, minimumY, maximumY);

    // The kick is added after the clamping, so it can lift the view past maximumY, and it fades
    // without having changed the aim.
    turned().setLocalRotation(
        turn_({rotationX, rotationY + stunY, originalRotation}, [](const Turn& a) {
            eng::Quat yaw = eng::Quat::angleAxis(a.yaw, eng::Vec3::up());
            eng::Quat pitch = eng::Quat::angleAxis(a.pitch, eng::Vec3::left());
            // Pitch acts first, about the unturned left axis, and yaw then turns the result about
            // up, so looking up or down adds no roll at any heading.
            return a.rest * yaw * pitch;
        }));

    // breathTarget also spends and refills the breath, so it must be called exactly once per
    // update.
    breathHolderVal += (breathTarget(dt) - breathHolderVal) * eased(breathEase_, 0.1f, real);

    if (FPSCamera) {
        eng::Vec3 now = cameraAngles_(FPSCamera->transform().rotation(),
                                      [](eng::Quat q) { return q.eulerAngles(); });
        rotationDif = now - lastRotation;
        lastRotation = now;
    }
}

// The share of a gap to close in this frame, from a share given per reference frame. Each easing
// passes its own holder, since their inputs differ.
float FPSController::eased(eng::LastResult<Ease, float>& last, float perFrame, float seconds) {
    return last({perFrame, seconds},
                [](const Ease& e) { return eng::mathf::easeShare(e.perFrame, e.seconds); });
}

// Returns the sway factor to ease toward and moves the breath on by dt. A target below 1 means the
// breath is being held. With breathHoldSeconds at 5, a dt of 0.02 costs 0.004 of a full breath.
float FPSController::breathTarget(float dt) {
    if (!breathLimit) {
        // Kept full while the limit is off, so switching it on starts with a whole breath.
        breathLeft = 1;
        outOfBreath = false;
        return breathHolderValtarget;
    }
    float recover = breathRecoverSeconds > 0 ? dt / breathRecoverSeconds : 1;
    // Once out of breath, holding has no effect until breathLeft is back at 1; letting go early
    // does not end the stronger sway.
    if (outOfBreath) {
        breathLeft = std::min(1.0f, breathLeft + recover);
        if (breathLeft >= 1) outOfBreath = false;
        return outOfBreath ? breathOutSway : breathHolderValtarget;
    }
    if (breathHolderValtarget < 1) {
        // A duration of zero or less uses up the whole breath in one step instead of dividing by
        // zero.
        breathLeft -= breathHoldSeconds > 0 ? dt / breathHoldSeconds : 1;
        if (breathLeft <= 0) {
            breathLeft = 0;
            outOfBreath = true;
            return breathOutSway;
        }
        return breathHolderValtarget;
    }
    breathLeft = std::min(1.0f, breathLeft + recover);
    return breathHolderValtarget;
}

void FPSController::fixedUpdate() {
    // Halved, so the limits below stand for real speeds of 6 and 2: above 6 the bob is fast and
    // wide, above 2 slow and narrow, and otherwise it stops.
    float speed = controllerVelocity().magnitude() * 0.5f;
    float f, A;
    if (speed > 3) {
        f = 1.8f;
        A = 2;
    } else {
        A = 1;
        f = speed > 1 ? 1.0f : 0.0f;
    }
    float dt = eng::Time::deltaTime();
    float k = std::clamp(dt * 3, 0.0f, 1.0f);
    // Faded before the camera check, so the offset also runs out when there is no camera.
    localCameraRotationOffset = eng::Vec3::lerp(localCameraRotationOffset, eng::Vec3::zero(), k);
    if (!FPSCamera) return;

    // Standing still the bob stands at its middle: cos 0 and sin 0, without asking.
    float t = eng::Time::time();
    float a = f == 0 ? 1.0f : std::cos(t * 10 * f);
    float b = f == 0 ? 0.0f : std::sin(t * 5 * f);
    eng::Transform& cam = FPSCamera->transform();
    // The height swings twice for each sideways swing. At the fast bob it reaches 0.4 to either
    // side and 0.6 up and down; standing still, the target rests 0.3 above the recorded position.
    eng::Vec3 target = localCameraPositionTemp + eng::Vec3{b * 0.2f * A, a * 0.3f * A, 0};
    cam.setLocalPosition(eng::Vec3::lerp(cam.localPosition(), target, k));
    const eng::Quat& rest = cameraRest_(
        {localCameraRotationTemp, localCameraRotationOffset},
        [](const CameraRest& r) { return eng::Quat::euler(r.rotation.eulerAngles() + r.offset); });
    cam.setLocalRotation(cameraEase_({cam.localRotation(), rest, k}, [](const Approach& e) {
        return eng::Quat::lerp(e.from, e.to, e.share);
    }));
}

// Stores the raw input, then squares its length for finer control at low deflection: 0.5 gives
// 0.25, and 1 or more gives 1. Zero input skips the division by its length.
void FPSController::Move(eng::Vec3 directionVector) {
    direction = directionVector;
    eng::Vec3 v = directionVector;
    if (v != eng::Vec3::zero()) {
        float L = v.magnitude();
        float m = std::min(1.0f, L);
        v = v / L * (m * m);
    }
    // Only the yaw is kept, so looking up or down neither slows the walk nor tilts it off the
    // ground plane.
    const eng::Quat& heading = heading_(
        turned().rotation(), [](eng::Quat q) { return eng::Quat::euler(0, q.eulerAngles().y, 0); });
    if (motor) motor->inputMoveDirection = heading * v;
}

void FPSController::Jump(bool jump) {
    if (motor) motor->inputJump = jump;
}

// Not a lasting setting: update eases the multiplier back toward 1.
void FPSController::Boost(float mult) {
    if (motor) motor->boostMultiplier = mult;
}

// True enables GunView, false disables it.
void FPSController::HideGun(bool visible) {
    if (GunView) GunView->setEnabled(visible);
}

// Zero without a motor or controller, which leaves the bob at its standing pose.
eng::Vec3 FPSController::controllerVelocity() const {
    eng::CharacterController* cc = motor ? motor->controller() : nullptr;
    return cc ? cc->velocity() : eng::Vec3{};
}
