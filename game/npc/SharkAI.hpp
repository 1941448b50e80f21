#pragma once
// A beast that drives itself by its rigid body's velocity along its facing, with
// no navigation mesh: it swims or flies, or with `ignoreYAxis` keeps level on
// the ground. A wanderer roams forever on a new heading every 6 seconds; an
// attacker waits until its once-a-second search finds the player or a
// civilian, then charges, sidesteps obstacles, raises the alarm, bites on a
// cool-down and, with `jumpAttack`, leaps at medium range: a one-way leap that
// kills what it reaches and removes the beast 4.7 seconds later (the level
// counts it gone, not killed).
//
// Bullet time holds every beast (FreezeAll), so none bites a player who cannot
// act. A beast whose target is gone or dead stops where it is instead of
// running off the level.
#include <vector>

#include "engine/anim/animator_parameter_id.hpp"
#include "engine/assets/asset_ref.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/routine.hpp"

namespace eng {
class Animator;
class Rigidbody;
}  // namespace eng

class SharkAI : public eng::Component {
    ENG_COMPONENT(SharkAI)

    struct Op {
        static constexpr eng::OpName DestroyAfterJump{"DestroyAfterJump"};
    };

    eng::Ref<eng::GameObject> mainModel;
    eng::Ref<eng::Animator> animator;
    bool isRun = false;
    bool isIdle = false;
    bool isAttacking = false;
    bool moveAside = false;
    bool canattack = true;
    bool flinching = false;
    bool attacker = true;
    bool ignorePlayer = false;
    bool allowDir = true;
    bool ignoreYAxis = false;
    bool jumpAttack = false;
    bool allowJump = true;
    bool jumpInProcess = false;
    float x = -45;  // leap pitch in degrees
    float walkSpeed = 0;
    float runSpeed = 0;
    float dist = 0;
    float detectRange = 20;
    float attackDistance = 10;
    float attackDelay = 2;
    int attackDamage = 10;
    eng::Ref<eng::GameObject> player;
    eng::Ref<eng::Rigidbody> rb;
    float next = 1;
    eng::Quat rot;
    eng::AssetRef<eng::AudioClip> attackSound;
    float movementX = 0;  // the value last given to "movementX"
    int bites = 0;
    bool frozen = false;

    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onDestroy() override;

    void SetTarget(eng::GameObject& target);
    void Flinch(eng::Vec3 hitForce, eng::GameObject* hitObject);
    void DestroyAfterJump();
    void Freeze();
    void UnFreeze();
    // Bullet time for every live beast.
    static void FreezeAll();
    static void UnFreezeAll();

    // The target as the beast sees it: null when destroyed, inactive or dead.
    eng::GameObject* target() const;

  private:
    void SearchForPlayer();
    void setMovement(float v);
    void turn();
    // The first collider along the facing within 7 units that is not the beast's own.
    eng::GameObject* ahead() const;
    eng::Routine ChangeDirectionRoutine();
    eng::Routine attack();
    eng::Routine JumpRoutine();
    eng::Routine FlinchRoutine();

    static std::vector<eng::Ref<SharkAI>>& live();
    bool wasKinematic_ = false;
    bool removed_ = false;
    eng::AnimatorParameterId movementParam_{"movementX"}, runParam_{"IsRun"};
};
