#pragma once
// The brain of enemy soldiers and of the spawned creatures: patrols its route
// or stands, looks for a target once a second, chases it on the navigation
// mesh, attacks within `attackDistance` on a cool-down, raises the level alarm
// when closing in, flinches when shot and, when it is no attacker, flees to its
// flee point. The level controller alerts it on every enemy kill and freezes
// it for bullet time.
//
// A `ranged` soldier fights a sniper from afar: `attackDistance` is its firing
// range, and each attack is a shot the player can read and answer: it needs a
// clear line of sight, aims for `aimDelay` seconds with its alert mark up, then
// fires with a muzzle flash, a shot sound and a tracer, and hurts the target
// through its damage receiver. An engaged soldier closes in from as far as
// `chaseRange`, so an alert reaches it across the level; its unprompted search
// still only covers `detectRange`.
//
// A creature with a `grazeRadius` and no route grazes while it is unaware:
// it stands for about `grazeTime` seconds, then walks to a random place on the
// navigation mesh within `grazeRadius` of where it started, and again. Alarmed
// (shot at, or given a target), it leaves off grazing for good.
//
// A target that is destroyed, inactive (the player's body waiting for a revive)
// or dead counts as none.
#include <string>

#include "engine/anim/animator_parameter_id.hpp"
#include "engine/assets/asset_ref.hpp"
#include "engine/assets/template_ref.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/routine.hpp"

namespace eng {
class Animator;
class NavMeshAgent;
class Rigidbody;
}  // namespace eng

class DamageManager;

class EnemyAI : public eng::Component {
    ENG_COMPONENT(EnemyAI)

    eng::Ref<eng::GameObject> mainModel;  // child model with the state machine
    eng::Ref<eng::Animator> animator;
    eng::Ref<eng::GameObject> redArrow;  // marker above the NPC
    bool isRun = false;                  // has a target and is engaged
    bool isIdle = false;                 // patrolling or standing
    bool canattack = true;               // the attack cool-down is over
    bool flinching = false;
    bool attacker = true;  // chases and attacks; else flees
    bool runner = false;   // flees (set from `attacker` when first active)
    bool ignorePlayer = false;
    float walkSpeed = 0;
    float runSpeed = 0;
    float dist = 0;             // last distance to the target
    float detectRange = 20;     // radius of the target search
    float attackDistance = 10;  // attack range, and stopping distance when engaged
    float attackDelay = 2;      // cool-down after an attack starts
    int attackDamage = 10;
    eng::Ref<eng::GameObject> player;    // the current target
    eng::Ref<eng::GameObject> wayPoint;  // route: its children in order
    eng::Ref<eng::GameObject> fleePoint;
    bool wayPointLoop = true;
    int wayPoints = 0;
    int wayPointCount = 0;  // next route point
    bool isInitialized = false;
    eng::Ref<eng::GameObject> wayPointTarget;
    eng::Ref<eng::Rigidbody> rb;
    float next = 1;  // no search before this game time
    eng::AssetRef<eng::AudioClip> attackSound;
    eng::Ref<eng::NavMeshAgent> agent;

    // Grazing, for creatures without a route.
    float grazeRadius = 0;  // 0: stands instead
    float grazeTime = 6;    // mean seconds between walks
    bool grazeWalking = false;

    // The ranged attack.
    bool ranged = false;
    float chaseRange = 0;              // how far an engaged NPC follows; 0: detectRange
    float aimDelay = 1.5f;             // seconds between taking aim and the shot
    eng::Ref<eng::GameObject> muzzle;  // where the flash and the tracer start
    eng::TemplateRef muzzleFlash;
    eng::TemplateRef tracer;              // an EnemyTracer flown from the muzzle to the hit
    eng::Ref<eng::GameObject> alertMark;  // shown while engaged
    bool aiming = false;                  // a shot is being aimed
    int shotsFired = 0;
    bool frozen = false;  // held still by bullet time
    float movementX = 0;  // the locomotion value last given to "movementX"

    void start() override;
    void update() override;

    void SetTarget(eng::GameObject& target);
    void Alert(eng::GameObject& player);
    void BoostDetectRange() { detectRange += 1000; }
    void Flinch(eng::Vec3 hitForce, eng::GameObject* hitObject);
    void SetWayPointTarget();
    void Freeze();
    void UnFreeze();

    // The target as the brain sees it: null when destroyed, inactive or dead.
    eng::GameObject* target() const;
    // Nothing but the target between the muzzle (or the head) and the target's chest.
    bool hasLineOfSight() const;

  private:
    void Initialize();
    void SearchForPlayer();
    eng::Routine attack();
    eng::Routine shoot();
    eng::Routine FlinchRoutine();
    float engagedStop() const;
    void setMovement(float v);
    void goTo(eng::Vec3 p);
    void face(eng::Vec3 p);
    eng::Vec3 muzzlePosition() const;
    bool seesTarget();
    void fire(eng::GameObject& tgt);
    void graze();
    DamageManager* targetHealth(eng::GameObject& t) const;

    bool stoppedBeforeFreeze_ = false;
    bool fleeWarned_ = false;
    bool hasDestination_ = false;
    eng::Vec3 lastDestination_;
    float sightCheckedAt_ = -1e9f;
    bool sightClear_ = false;
    eng::Vec3 home_;          // where grazing is centred
    float grazeUntil_ = 0;    // game time of the next walk
    float walkGiveUpAt_ = 0;  // a walk that cannot arrive ends here
    eng::AnimatorParameterId movementParam_{"movementX"}, runParam_{"IsRun"};
    mutable eng::Ref<DamageManager> targetHealth_;  // on the target's own object
};
