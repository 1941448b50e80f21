#pragma once
// The bullet-time action camera: a scene camera that takes over the view when
// a bullet's preset asks for it, follows the bullet or frames the point of
// impact, and slows game time. Its windows run on unscaled real time, so slow
// motion does not stretch them; slow motion itself is the engine's time scale,
// eased toward `timeScaleTarget` (halving the gap every frame) with the
// physics step scaled alike, and back toward 1 when it ends.
//
// Sound endings, whatever happens meanwhile:
//   - leaving the scene (or switching the camera off) in slow motion puts the
//     time scale back to 1 and the physics step back to its configured length;
//   - the cameras switched off at a take-over are remembered by reference and
//     each one that still exists is switched back on, however many cameras
//     appeared or went away meanwhile;
//   - the head-up display and the controls, hidden while the action camera has
//     the view, come back when the action ends, and only to a living player;
//   - a tap during an action skips it (view and normal speed back at once);
//   - with `HaveAnotherTimeSytem` (the game's pause, briefing and
//     advertisements own the time scale too) a slow motion still eases back
//     to normal before it lets go.
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/last_result.hpp"
#include "game/combat/ActionCamCalls.hpp"

namespace eng {
class Camera;
class AudioListener;
class Light;
}  // namespace eng
class AS_ActionPreset;

class AS_ActionCamera : public eng::Component, public ActionCamCalls {
    ENG_COMPONENT(AS_ActionCamera)

    // The interface layer: its cameras are never switched off.
    static constexpr int kUILayer = 5;

    std::vector<eng::Ref<AS_ActionPreset>> ActionPresets;
    int PresetIndex = 0;
    bool RandomIndex = true;
    float FOVTarget = 0, FOVspeed = 0;
    eng::Ref<eng::GameObject> ObjectLookAt;
    eng::Vec3 lookAtPosition, LookAtOffset;
    eng::Vec3 cameraPosition, CameraOffset;
    bool Follow = false;
    float Length = 15, LengthMult = 0, lengthCast = 0;
    float BaseDistance = 0;
    float TimeDuration = 2, timeTemp = 0;
    float SlowTimeDuration = 2, slowtimeTemp = 0;
    float timeScaleTarget = 1;
    bool timeSetByASK = false;
    bool HaveAnotherTimeSytem = false;
    bool InAction = false;  // holds for the whole action window
    bool Detected = false, HitTarget = false;
    eng::Ref<eng::GameObject> TargetShouldHit;
    eng::Vec3 PositionFirstDetect;
    eng::Ref<eng::GameObject> CurrentBullet;
    bool CollisionEnabled = true;
    bool onWallCollision = false;
    int IgnoreCameraLayer = 11;
    float ColliderOffset = 1;
    eng::Ref<eng::Light> SpotLight;
    eng::Ref<eng::Camera> MainCamera;
    float fovTemp = 60;
    bool cameraTemp = false;  // the other cameras are switched off

    // The physics step as configured, taken once per process.
    static inline float initialFixedTimeStep = 0;

    void awake() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;
    void lateUpdate() override;
    void onDisable() override;
    void onDestroy() override;

    AS_ActionPreset* GetPresets();
    void ActionBullet(float actionduration);
    void setTarget();
    void Slowmotion(float timescale, float slowduration);
    void SlowmotionNow(float timescale, float slowduration);
    void SlowmotionOnce(float timescale, float slowduration);
    void TimeSet(float scale);
    void TimeSetNow(float scale);
    void ClearTime();
    void SetFOV(float target, bool blend, float speed);
    void ResetFOV();
    void SetPosition(eng::Vec3 position, bool blend);
    void SetPositionDistance(eng::Vec3 position, bool blend);
    void SetLookAtPosition(eng::Vec3 pos);
    static eng::Vec3 Direction(eng::Vec3 point1, eng::Vec3 point2);
    void ClearTarget();
    void CameraActive();
    void CameraRestore();
    // A tap during an action: the view and normal speed come back at once.
    void SkipAction();
    // A finger or the mouse went down on the screen this frame.
    static bool Tapped();

    // What the presets report.
    void SetBaseDistance(float distance) override { BaseDistance = distance; }
    void BulletFired(eng::GameObject& bullet) override { CurrentBullet = &bullet; }
    void TargetSeen(eng::GameObject& bullet, eng::GameObject& target) override;
    void TargetStruck() override { HitTarget = true; }
    void BulletGone() override;

  private:
    void cameraUpdate();
    void cameraCollision();
    void setTimeScale(float s);
    void restoreTime();

    struct Remembered {
        eng::Ref<eng::Camera> camera;
        bool enabled = false;
        eng::Ref<eng::AudioListener> listener;
        bool listenerEnabled = false;
    };
    std::vector<Remembered> cams_;
    bool hidUI_ = false;                            // the take-over hid the head-up display
    eng::LastResult<eng::Vec3, eng::Quat> facing_;  // the turn that looks along a way
};
