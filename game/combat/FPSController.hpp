#pragma once
// The look and sway controller on the player object. Aim input accumulates into
// yaw and pitch targets that the view eases toward; while the scope is up a
// sway, scaled by the breath factor, wanders the aim; a recoil kick lifts the
// view and decays; the camera bobs while walking and takes a temporary roll
// offset; movement goes through the character motor; the gun-view camera is
// switched off while zoomed.
#include "engine/core/component.hpp"
#include "engine/core/last_result.hpp"
#include "engine/math/quat.hpp"

namespace eng {
class Camera;
class CharacterMotor;
}  // namespace eng

class FPSController : public eng::Component {
    ENG_COMPONENT(FPSController)

    eng::Ref<eng::CharacterMotor> motor;
    eng::Vec2 mouseDirection;
    eng::Ref<eng::Camera> FPSCamera;
    eng::Ref<eng::GameObject> FPSmain;  // the body that turns; the own object when not set
    eng::Ref<eng::Camera> GunView;
    float sensitivityXMult = 1, sensitivityYMult = 1;
    float sensitivityX = 15, sensitivityY = 15;
    float minimumX = -360, maximumX = 360;
    float minimumY = -60, maximumY = 60;
    float delayMouse = 3;
    float noiseX = 0.1f, noiseY = 0.1f;
    bool Noise = false;
    float swayMult = 1;       // the gun in hand steadies the sway by its stability
    float rotationX = 0;      // current yaw, degrees
    float rotationY = 0;      // current pitch, degrees
    float rotationXtemp = 0;  // target yaw
    float rotationYtemp = 0;  // target pitch
    eng::Quat originalRotation;
    float noisedeltaX = 0, noisedeltaY = 0;
    float stunY = 0;  // recoil kick, degrees
    float breathHolderValtarget = 1;
    float breathHolderVal = 1;
    // With the limit on, a held breath lasts breathHoldSeconds; then the player
    // is out of breath: the sway runs at breathOutSway times its strength and no
    // breath can be held until breathLeft (the meter, 0..1) has filled again over
    // breathRecoverSeconds.
    bool breathLimit = false;
    float breathHoldSeconds = 4;
    float breathRecoverSeconds = 5;
    float breathOutSway = 2;
    float breathLeft = 1;
    bool outOfBreath = false;
    eng::Vec3 direction;
    eng::Vec3 rotationDif;
    eng::Vec3 lastRotation;
    eng::Vec3 localCameraPositionTemp;
    eng::Quat localCameraRotationTemp;
    eng::Vec3 localCameraRotationOffset;

    void start() override;
    void update() override;
    void fixedUpdate() override;

    void Move(eng::Vec3 directionVector);
    void Jump(bool jump);
    void Aim(eng::Vec2 dir) { mouseDirection = dir; }
    void Boost(float mult);
    void Holdbreath(float val) { breathHolderValtarget = val; }
    void Stun(float val) { stunY = val; }
    void CameraForceRotation(eng::Vec3 axis) { localCameraRotationOffset = axis; }
    void HideGun(bool visible);
    static float ClampAngle(float angle, float min, float max);

    // The character controller's velocity, zero without a motor.
    eng::Vec3 controllerVelocity() const;

  private:
    eng::Transform& turned() const;
    // The breath factor the sway eases toward this frame, after the limit.
    float breathTarget(float dt);

    // The angle conversions of a frame, kept while their angles stay.
    struct Turn {
        float yaw, pitch;
        eng::Quat rest;
    };
    struct CameraRest {
        eng::Quat rotation;
        eng::Vec3 offset;
    };
    // The shares of a gap eased over the frame: the same every frame at a steady rate.
    struct Ease {
        float perFrame, seconds;
    };
    static float eased(eng::LastResult<Ease, float>& last, float perFrame, float seconds);
    eng::LastResult<Ease, float> stunEase_, noiseEase_, aimEase_, breathEase_;
    eng::LastResult<Turn, eng::Quat> turn_;
    // The camera's ease to its rest: once it stands at its rest, the same pose again.
    struct Approach {
        eng::Quat from, to;
        float share;
    };
    eng::LastResult<Approach, eng::Quat> cameraEase_;
    eng::LastResult<eng::Quat, eng::Vec3> cameraAngles_;
    eng::LastResult<eng::Quat, eng::Quat> heading_;
    eng::LastResult<CameraRest, eng::Quat> cameraRest_;
};
