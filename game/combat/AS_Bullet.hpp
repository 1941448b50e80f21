#pragma once
// A bullet of the player's gun. At the moment it is fired it decides what it
// will hit: a ray finds the character in its path; a shot that does not kill,
// or kills within 30 units, hurts the character at once by its zone; a lethal
// shot beyond 30 units on an enemy becomes a bullet-camera shot. Then it flies
// under its rigid body (with wind, and homing on a target its predicted path
// meets) and registers the hits along its path with rays, each collider once,
// nearest first, until a hit spends it.
//
// A bullet-camera shot switches the view and the controls off, freezes every
// registered NPC, carries the bullet camera `cam` slowly to the pinned target
// in the same real time at any frame rate (also while paused), kills the
// target on arrival and releases everyone. However it ends (the bullet, its
// camera or its target destroyed early, the scene left), the NPCs are
// released and the view and the controls come back.
//
// Bullets never hit the player's own capsule, other bullets or trigger zones.
//
// A tap during a bullet-camera flight skips it: the kill lands at once and
// the view comes back without the moment's hold on the fall.
//
// A lethal hit of the fire-time ray on a receiver farther than the
// bullet-camera distance is also reported to the action camera's preset,
// after the hit: that is the long kill it shows in slow motion.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/assets/asset_ref.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/core/game_object.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/raycast_hit.hpp"
#include "game/combat/BulletStrike.hpp"

namespace eng {
class Collider;
class Rigidbody;
}  // namespace eng
class AS_ActionPreset;
class AS_BulletHiter;
class Hit_Body;

class AS_Bullet : public eng::Component {
    ENG_COMPONENT(AS_Bullet)

    // Layers the bullet's rays pass through: ignore-ray-cast, water, bullets,
    // trigger zones and the characters' whole-body colliders (their parts
    // carry the hit receivers).
    static constexpr int kWaterLayer = 4, kBulletLayer = 26, kZoneLayer = 27, kBodyLayer = 29;
    static constexpr int kHitMask = ~((1 << 2) | (1 << kWaterLayer) | (1 << kBulletLayer) |
                                      (1 << kZoneLayer) | (1 << kBodyLayer));
    // Shots on enemies farther than this are flown by the bullet camera.
    static constexpr float kBulletCamDistance = 30;
    // The rays cast at the moment of firing reach this far: what they meet is
    // struck at once, without a flight.
    static constexpr float kFireRayLength = 400;
    // Muzzle speed as it is at 60 frames a second, whatever the frame rate.
    static constexpr float kSpeedStep = 1.0f / 60 * 62;
    // A bullet-camera flight never takes longer than this, in real seconds.
    static constexpr float kMaxFlightSeconds = 4;
    // Where the bullet camera watches a landed shot from, seen from the bullet.
    static constexpr eng::Vec3 kArrivalView{1.4f, 0.6f, -3.2f};
    // Real seconds into a flight before a tap skips it, so the press that
    // fired never does.
    static constexpr float kSkipAfter = 0.25f;

    bool Homing = true;
    int Damage = 10;
    // The bullet's reach from the muzzle (the gun shop's range track): nothing
    // farther is hit, and the bullet is spent there. 0 for no limit.
    float Range = 0;
    static constexpr float kDefaultMuzzleVelocity = 790;
    float MuzzleVelocity = kDefaultMuzzleVelocity;
    float LifeTime = 3;
    float DestroyDuration = 2;
    int HitForce = 3000;
    int HitCountMax = 10;
    float bulletSpeed = 1;
    bool DestroyWhenHit = true;
    float RunningRaylength = 40;
    float FirstRaylength = 20;
    float DetectorLength = 2000;
    std::vector<std::string> IgnoreTag{"Player", "Enemy"};
    std::vector<std::string> DestroyerTag{"scene"};
    eng::Vec3 WindSpeed;
    // The largest gap between a predicted path segment and the true curve.
    float PredictionTolerance = 0.05f;

    bool hited = false, firsthited = false, destroyed = false;
    bool inReach(float distance) const { return Range <= 0 || distance <= Range; }
    eng::Ref<AS_ActionPreset> actionPreset;  // what the action camera does with this bullet
    eng::Vec3 pointShoot;
    eng::Vec3 initialPosition, initialVelocity, initialDirection;
    std::vector<eng::Ref<eng::Collider>> hittedList;
    eng::Ref<eng::GameObject> targetLocked;
    eng::Vec3 targetLockedOffset;
    eng::Ref<eng::Rigidbody> rigidBodyComp;
    eng::Ref<eng::GameObject> cam;
    eng::Ref<eng::GameObject> objectToDestroy;
    bool bulletCam = false;
    eng::AssetRef<eng::AudioClip> hitSound;
    eng::Ref<eng::Transform> target;
    eng::Vec3 targetPosition;
    eng::Ref<eng::GameObject> targetToKill;
    float runningmMagnitude = 0.2f;
    eng::Vec3 latestPosition;
    int hitcount = 0;
    bool targetdetected = false;
    // The bullet-camera shot in flight: where it started, where it lands, how
    // long it takes and how far it is, in real seconds.
    eng::Vec3 flightStart, flightEnd;
    float flightDuration = 0, flightTime = 0;
    bool skipped = false;  // the player tapped the flight away

    // The bullet-camera shot in progress in the scene, if any.
    static eng::Ref<AS_Bullet> activeShot;

    void awake() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onTriggerEnter(eng::Collider& other) override;
    void onDestroy() override;

    void DetectTarget();
    void SetBulletSpeed(float dist);
    bool tagCheck(const std::string& tag) const;
    bool tagDestroyerCheck(const std::string& tag) const;
    bool hitedCheck(eng::Collider& c);
    bool RayShoot(bool first);
    void RunningDetectTarget();
    void FirstDetectTarget();
    void PredictionTrajectory();
    // One segment of the predicted path: true when it meets a receiver, which
    // the bullet now homes on. Most of a path meets nothing at all: only a
    // segment with hits is searched.
    bool RayPrediction(eng::Vec3 a, eng::Vec3 b) {
        return eng::Physics::linecastAll(a, b, hits_, kHitMask) > 0 && homeOnNearestReceiver();
    }

    // The speed factor of a bullet-camera shot over `dist` units.
    static float BulletCamSpeed(float dist);
    // Where the wind (an acceleration) has carried a shot flying at `speed` along
    // `direction` by the time it has covered `distance`: the wind's part across
    // the line of fire, times t squared over 2. Units, in world axes.
    static eng::Vec3 WindDrift(eng::Vec3 wind, eng::Vec3 direction, float distance, float speed);
    // The speed of a shot of this bullet, in units a second.
    float ShotSpeed() const { return ShotSpeed(MuzzleVelocity); }
    static float ShotSpeed(float muzzleVelocity) { return muzzleVelocity * kSpeedStep; }
    // Real seconds a bullet-camera shot over `dist` units flies.
    float FlightSeconds(float dist) const;

    // Walks a path under gravity and wind in straight segments, each within
    // `tolerance` of the curve, until `length` units are covered or `segment`
    // returns true for one of them.
    template <class Segment>
    static void WalkPath(eng::Vec3 p, eng::Vec3 v, eng::Vec3 accel, float length, float tolerance,
                         Segment&& segment);

    // What this bullet hands to a receiver it strikes.
    BulletStrike strike() {
        return {transform(), pointShoot, Damage, static_cast<float>(HitForce)};
    }

  private:
    // Look-ahead reports to the action camera: every receiver the ray meets
    // that may drive it, until `report` returns false.
    template <class Report>
    void scanAhead(float length, Report&& report);
    // Homes on the nearest receiver among the last ray's hits; true when there is one.
    bool homeOnNearestReceiver();
    // A collider a bullet ray may register: solid, not the shooter's, not a bullet.
    bool countable(const eng::Collider& c) const;
    // The bullet-camera shot: start, arrival, and the end however it comes.
    static bool killCamWanted(const eng::GameObject& victim);
    // Turns the shot so that it meets what the crosshair rests on where the wind
    // has carried it by then.
    void aimWithWind();
    void startBulletCam(const eng::RaycastHit& hit, Hit_Body& zone, float dist);
    void flyBulletCam();
    void arrive();
    void endBulletCam(bool landKill);
    void landKill();
    // Zone damage and effects; `marker` confirms the hit on the head-up display.
    void hitZone(Hit_Body& zone, const eng::RaycastHit& hit, float dist, bool marker);
    void restoreView();

    std::vector<eng::RaycastHit> hits_;  // the last ray's hits, kept for its storage
    eng::RaycastHit camHit_;             // the struck point of the pinned target
    eng::Ref<eng::Collider> camCollider_;
    eng::Ref<Hit_Body> camZone_;
    eng::Ref<eng::GameObject> view_;  // the level's view camera the shot switched off
    float camDistance_ = 0;
    bool viewHandedToCam_ = false;  // the camera's holder brings the view back
    bool destroyReported_ = false;  // the preset heard of the bullet's end
};

template <class Segment>
void AS_Bullet::WalkPath(eng::Vec3 p, eng::Vec3 v, eng::Vec3 accel, float length, float tolerance,
                         Segment&& segment) {
    float a = accel.magnitude();
    float covered = 0;
    while (covered < length) {
        float speed = v.magnitude();
        if (speed <= 0) return;
        // A chord of a parabola flown for t seconds misses it by a * t^2 / 8.
        float t = a > 0 ? std::sqrt(8 * tolerance / a) : length / speed;
        float seg = std::min(speed * t, length - covered);
        seg = std::max(seg, 1.0f);
        t = seg / speed;
        eng::Vec3 q = p + v * t + accel * (t * t / 2);
        if (segment(p, q)) return;
        covered += seg;
        p = q;
        v = v + accel * t;
    }
}
