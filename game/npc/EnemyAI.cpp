#include "game/npc/EnemyAI.hpp"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/nav/nav_mesh_agent.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/raycast_hit.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/platform/log.hpp"
#include "game/combat/DamageManager.hpp"
#include "game/level/LevelCalls.hpp"
#include "game/npc/EnemyTracer.hpp"
#include "game/npc/NpcTargets.hpp"

ENG_REGISTER(EnemyAI)

void EnemyAI::describe(eng::TypeBuilder<EnemyAI>& t) {
    t.field("mainModel", &EnemyAI::mainModel)
        .field("redArrow", &EnemyAI::redArrow)
        .field("isRun", &EnemyAI::isRun)
        .field("isIdle", &EnemyAI::isIdle)
        .field("canattack", &EnemyAI::canattack)
        .field("flinching", &EnemyAI::flinching)
        .field("attacker", &EnemyAI::attacker)
        .field("runner", &EnemyAI::runner)
        .field("ignorePlayer", &EnemyAI::ignorePlayer)
        .field("walkSpeed", &EnemyAI::walkSpeed)
        .field("runSpeed", &EnemyAI::runSpeed)
        .field("dist", &EnemyAI::dist)
        .field("detectRange", &EnemyAI::detectRange)
        .field("attackDistance", &EnemyAI::attackDistance)
        .field("attackDelay", &EnemyAI::attackDelay)
        .field("attackDamage", &EnemyAI::attackDamage)
        .field("player", &EnemyAI::player)
        .field("wayPoint", &EnemyAI::wayPoint)
        .field("fleePoint", &EnemyAI::fleePoint)
        .field("wayPointLoop", &EnemyAI::wayPointLoop)
        .field("wayPoints", &EnemyAI::wayPoints)
        .field("wayPointCount", &EnemyAI::wayPointCount)
        .field("attackSound", &EnemyAI::attackSound)
        .field("grazeRadius", &EnemyAI::grazeRadius)
        .field("grazeTime", &EnemyAI::grazeTime)
        .field("grazeWalking", &EnemyAI::grazeWalking)
        .field("ranged", &EnemyAI::ranged)
        .field("chaseRange", &EnemyAI::chaseRange)
        .field("aimDelay", &EnemyAI::aimDelay)
        .field("muzzle", &EnemyAI::muzzle)
        .field("muzzleFlash", &EnemyAI::muzzleFlash)
        .field("tracer", &EnemyAI::tracer)
        .field("alertMark", &EnemyAI::alertMark)
        .field("aiming", &EnemyAI::aiming)
        .field("shotsFired", &EnemyAI::shotsFired)
        .field("frozen", &EnemyAI::frozen)
        .field("movementX", &EnemyAI::movementX)
        .op("BoostDetectRange", &EnemyAI::BoostDetectRange)
        .op("SetWayPointTarget", &EnemyAI::SetWayPointTarget)
        .op("SetTarget", &EnemyAI::SetTarget)
        .op("Freeze", &EnemyAI::Freeze)
        .op("UnFreeze", &EnemyAI::UnFreeze);
}

namespace {
using npc::receiverOf;
// Where a shot aims: the chest of a standing character.
eng::Vec3 aimPoint(eng::GameObject& obj) {
    return obj.transform().position() + eng::Vec3{0, 1.2f, 0};
}
}  // namespace

// Looks up the components the other methods use. It runs from start, or earlier if SetTarget or
// Freeze comes first; isInitialized keeps those callers from repeating it.
void EnemyAI::Initialize() {
    eng::GameObject* model = mainModel ? mainModel.get() : &gameObject();
    animator = model->getComponent<eng::Animator>();
    if (!animator) animator = getComponentInChildren<eng::Animator>();
    agent = getComponent<eng::NavMeshAgent>();
    // A soldier stands where the level put him until he first walks: the mesh
    // lies a little above the ground, and would lift him off his mark.
    if (agent && !hasDestination_) agent->updatePosition = false;
    rb = getComponent<eng::Rigidbody>();
    isInitialized = true;
}

void EnemyAI::start() {
    if (!isInitialized) Initialize();
    if (agent) {
        agent->stoppingDistance = engagedStop();
        agent->speed = runSpeed;
    }
    isIdle = true;
    runner = !attacker;
    // The searches of a squad spread over the second instead of landing on one frame.
    static int started = 0;
    next = eng::Time::time() + 1 + static_cast<float>(started++ % 10) / 10.0f;
    home_ = transform().position();
    // A herd does not set off in step.
    grazeUntil_ = eng::Time::time() + eng::Random::range(0.0f, grazeTime);
    if (wayPoint) {
        if (agent) {
            agent->stoppingDistance = 0;
            agent->speed = walkSpeed;
        }
        wayPoints = wayPoint->transform().childCount();
        SetWayPointTarget();
    }
    if (alertMark) alertMark->setActive(player != nullptr && isRun);
    if (LevelCalls* calls = LevelCalls::current()) calls->RegisterObserver(gameObject());
}

// A rifleman halts well inside his range, so that the height of a sniper's
// post does not leave him standing just out of it.
float EnemyAI::engagedStop() const { return ranged ? attackDistance * 0.85f : attackDistance; }

// "movementX" picks the motion (0 stand, 1 walk, 2 run, 3 flinch); "IsRun"
// holds the run while engaged.
void EnemyAI::setMovement(float v) {
    movementX = v;
    if (!animator) return;
    animator->setFloat(movementParam_, v);
    animator->setBool(runParam_, v == 2);
}

// Plans a new path only when the goal moved: a chase re-paths as the target
// walks, not every frame.
void EnemyAI::goTo(eng::Vec3 p) {
    if (!agent) return;
    // The shift is measured from the last planned goal, not from the previous call, so small steps
    // add up: a target moving 0.4 units per call triggers a new path on the third call, at 1.2.
    if (hasDestination_ && (p - lastDestination_).magnitude() < 1 && agent->hasPath()) return;
    agent->isStopped = false;
    // Ends the hold that Initialize put on the agent, so from the first goal on the agent moves
    // the body.
    agent->updatePosition = true;
    agent->setDestination(p);
    hasDestination_ = true;
    lastDestination_ = p;
}

void EnemyAI::face(eng::Vec3 p) {
    eng::Vec3 d = p - transform().position();
    // Dropping the height keeps the NPC upright when the target stands above or below it. A point
    // straight overhead then leaves no direction, and the rotation stays as it was.
    d.y = 0;
    if (d.magnitude() > 0.01f) transform().setRotation(eng::Quat::lookRotation(d.normalized()));
}

void EnemyAI::SetWayPointTarget() {
    if (!wayPoint) return;
    if (wayPoints <= 0) wayPoints = wayPoint->transform().childCount();
    if (wayPoints <= 0) return;  // an empty route: nothing to walk to
    // wayPointCount is the index of the next point. With three points the calls choose 0, 1 and 2
    // and leave it at 3; the fourth call starts again at 0 or, without looping, ends the route.
    if (wayPointCount >= wayPoints) {
        if (wayPointLoop) {
            wayPointCount = 0;
        } else {
            wayPointTarget = nullptr;
            if (agent) {
                agent->Stop();
                agent->resetPath();
            }
            // With the route cleared, the idle branch of update stands still instead of asking for
            // another point.
            wayPoint = nullptr;
            if (rb) rb->setVelocity({});
            setMovement(0);
            return;
        }
    }
    eng::Transform* p = wayPoint->transform().child(wayPointCount);
    wayPointTarget = p ? &p->gameObject() : nullptr;
    if (p) goTo(p->position());
    ++wayPointCount;
}

eng::GameObject* EnemyAI::target() const {
    eng::GameObject* t = player.get();
    if (!t || !t->activeInHierarchy()) return nullptr;
    if (DamageManager* d = targetHealth(*t); d && (d->dead || d->hp < 1)) return nullptr;
    return t;
}

// Asked twice a frame: the target's own health is kept rather than looked for
// among its components every time.
DamageManager* EnemyAI::targetHealth(eng::GameObject& t) const {
    if (DamageManager* d = targetHealth_.get(); d && &d->gameObject() == &t) return d;
    DamageManager* d = receiverOf(t);
    targetHealth_ = d;
    return d;
}

void EnemyAI::update() {
    if (eng::Time::time() > next && !target()) {
        SearchForPlayer();
        next = eng::Time::time() + 1;
    }
    if (flinching) return;
    eng::GameObject* tgt = target();
    if (tgt) dist = (tgt->transform().position() - transform().position()).magnitude();

    if (isIdle) {
        if (wayPoint) {
            setMovement(1);
            if (wayPointTarget &&
                (wayPointTarget->transform().position() - transform().position()).magnitude() < 4)
                SetWayPointTarget();
        } else if (grazeRadius > 0 && agent) {
            graze();
        } else {
            setMovement(0);
        }
    }
    if (!tgt || !isRun) {
        // A lost target: stand instead of running on the spot.
        if (isRun && !isIdle && movementX != 0) {
            if (agent) agent->Stop();
            setMovement(0);
        }
        if (alertMark && alertMark->activeSelf() && !tgt) alertMark->setActive(false);
        return;
    }

    if (attacker) {
        bool inRange = dist < attackDistance;
        bool canSee = !ranged || !inRange || seesTarget();
        if (inRange && canattack && canSee) {
            setMovement(0);
            if (agent) agent->Stop();
            startRoutine(ranged ? shoot() : attack());
            if (rb) rb->setKinematic(true);
        }
        if (!ignorePlayer && dist > attackDistance && dist < attackDistance + 30) {
            if (LevelCalls* calls = LevelCalls::current()) calls->SetEnemyAlarm("");
        }
        float reach = std::max(detectRange, chaseRange);
        // A soldier in range without a clear shot moves up until it has one.
        bool closeIn = dist >= attackDistance || (inRange && !canSee && !aiming);
        if (dist < reach && closeIn) {
            setMovement(2);
            goTo(tgt->transform().position());
        } else if (aiming) {
            face(tgt->transform().position());
        }
    }

    if (runner) {
        if (!fleePoint) {
            if (!fleeWarned_) eng::logWarning("<color=blue> Assign the fleepoint to NPC </color>");
            fleeWarned_ = true;
            return;
        }
        eng::Vec3 fp = fleePoint->transform().position();
        // Measured on the ground: a flee point set below a hill is still reached.
        eng::Vec3 away = fp - transform().position();
        away.y = 0;
        if (away.magnitude() >= 3) {
            setMovement(2);
            // Runs all the way to the point, not `attackDistance` short of it.
            if (agent) agent->stoppingDistance = 0;
            goTo(fp);
        } else {
            if (agent) agent->Stop();
            setMovement(0);
            runner = false;
        }
    }
}

void EnemyAI::graze() {
    float now = eng::Time::time();
    if (grazeWalking) {
        eng::Vec3 d = lastDestination_ - transform().position();
        d.y = 0;
        if (agent->hasArrived() || d.magnitude() < 1.5f || now >= walkGiveUpAt_) {
            agent->Stop();
            grazeWalking = false;
            grazeUntil_ = now + grazeTime * eng::Random::range(0.5f, 1.5f);
            setMovement(0);
        }
        return;
    }
    if (now < grazeUntil_) {
        setMovement(0);
        return;
    }
    // Uniform over the disc, not bunched at its centre.
    float angle = eng::Random::range(0.0f, 6.2831853f);
    float r = grazeRadius * std::sqrt(eng::Random::range(0.0f, 1.0f));
    agent->speed = walkSpeed;
    agent->stoppingDistance = 0;
    hasDestination_ = false;
    goTo(home_ + eng::Vec3{std::cos(angle) * r, 0, std::sin(angle) * r});
    grazeWalking = true;
    walkGiveUpAt_ = now + 2 * grazeRadius / std::max(walkSpeed, 0.5f) + 2;
    setMovement(1);
}

void EnemyAI::SearchForPlayer() {
    // The few characters that can be targets, not every collider in range.
    if (eng::GameObject* best = npc::nearestTarget(transform().position(), detectRange,
                                                   {"Player", "civilian", "Vehicle"}, ignorePlayer))
        SetTarget(*best);
}

void EnemyAI::SetTarget(eng::GameObject& t) {
    player = &t;
    grazeWalking = false;
    sightCheckedAt_ = -1e9f;
    isIdle = false;
    isRun = true;
    if (!isInitialized) Initialize();
    // A rifleman already in range holds his post and takes aim from there.
    bool inRange =
        ranged && (t.transform().position() - transform().position()).magnitude() < attackDistance;
    if (attacker && !inRange) {
        hasDestination_ = false;
        goTo(t.transform().position());
        setMovement(2);
    }
    if (agent) {
        agent->stoppingDistance = engagedStop();
        agent->speed = runSpeed;
    }
    if (alertMark && attacker) alertMark->setActive(true);
}

void EnemyAI::Alert(eng::GameObject& p) {
    if (!ignorePlayer) SetTarget(p);
}

// The damage lands as the attack begins, not at a later point of the animation. canattack stays
// false through the delay and so keeps update from starting a second attack.
eng::Routine EnemyAI::attack() {
    canattack = false;
    if (animator) animator->play("attack");
    if (eng::GameObject* t = target())
        if (DamageManager* d = receiverOf(*t)) d->ApplyDamage(attackDamage, &gameObject());
    if (attackSound)
        if (auto* src = getComponent<eng::AudioSource>()) src->playOneShot(attackSound, 1);
    co_await eng::WaitForSeconds{attackDelay};
    canattack = true;
}

// Aiming and cool-down follow each other: with an aimDelay of 1.5 and an attackDelay of 2, the
// next attack can begin after about 3.5 s, longer if bullet time holds the shot.
eng::Routine EnemyAI::shoot() {
    canattack = false;
    aiming = true;
    if (eng::GameObject* t = target()) face(t->transform().position());
    if (animator) animator->play("attack");
    co_await eng::WaitForSeconds{aimDelay};
    // Bullet time holds the finger on the trigger.
    co_await eng::WaitWhile{[this] { return frozen; }};
    aiming = false;
    // The target may have died or gone inactive during the waits, and may have left range or cover
    // the line now. Then no shot is fired, but the cool-down still runs.
    eng::GameObject* t = target();
    if (t && dist < attackDistance && hasLineOfSight()) fire(*t);
    co_await eng::WaitForSeconds{attackDelay};
    canattack = true;
}

eng::Vec3 EnemyAI::muzzlePosition() const {
    // Without a muzzle object, shots start 1.6 units above the NPC's origin and 0.6 in front of
    // it.
    if (muzzle) return muzzle->transform().position();
    return transform().position() + eng::Vec3{0, 1.6f, 0} + transform().forward() * 0.6f;
}

bool EnemyAI::hasLineOfSight() const {
    eng::GameObject* t = target();
    if (!t) return false;
    eng::Vec3 from = muzzlePosition(), to = aimPoint(*t);
    eng::Vec3 d = to - from;
    float len = d.magnitude();
    if (len < 0.01f) return true;
    std::vector<eng::RaycastHit> hits = eng::Physics::raycastAll(from, d, len);
    // The nearest solid hit that is not the NPC itself decides, so the hits must be in order of
    // distance. With its own rifle at 0.2, a wall at 30 and the target at 80, the wall makes the
    // answer false.
    std::sort(hits.begin(), hits.end(), [](const eng::RaycastHit& a, const eng::RaycastHit& b) {
        return a.distance < b.distance;
    });
    const eng::Transform& me = transform();
    for (const eng::RaycastHit& h : hits) {
        if (!h.collider || h.collider->isTrigger) continue;
        eng::Transform& ht = h.collider->transform();
        if (&ht == &me || ht.isChildOf(me)) continue;  // its own body and rifle
        return &ht == &t->transform() || ht.isChildOf(t->transform());
    }
    // No foreign solid collider lies on the line, which counts as clear even if the target's own
    // collider was not hit.
    return true;
}

// A squad in range would cast a long ray each per frame; the view is looked at
// four times a second instead (the shot itself looks again).
bool EnemyAI::seesTarget() {
    float now = eng::Time::time();
    if (now < sightCheckedAt_ || now >= sightCheckedAt_ + 0.25f) {
        sightClear_ = hasLineOfSight();
        sightCheckedAt_ = now;
    }
    return sightClear_;
}

// The caller has already settled that the shot hits. Damage is applied in this same call, so the
// tracer is only a picture and its flight time delays nothing.
void EnemyAI::fire(eng::GameObject& tgt) {
    ++shotsFired;
    eng::Vec3 from = muzzlePosition(), to = aimPoint(tgt);
    eng::Quat look = eng::Quat::lookRotation((to - from).normalized());
    if (muzzleFlash) eng::instantiate(*muzzleFlash, from, look);
    if (tracer) {
        eng::GameObject* tr = eng::instantiate(*tracer, from, look);
        if (auto* fly = tr->getComponent<EnemyTracer>()) fly->FlyTo(to);
    }
    if (attackSound)
        if (auto* src = getComponent<eng::AudioSource>()) src->playOneShot(attackSound, 1);
    if (DamageManager* d = receiverOf(tgt)) d->ApplyDamage(attackDamage, &gameObject());
}

eng::Routine EnemyAI::FlinchRoutine() {
    flinching = true;
    co_await eng::WaitForSeconds{1};
    flinching = false;
}

void EnemyAI::Flinch(eng::Vec3, eng::GameObject*) {
    startRoutine(FlinchRoutine());
    setMovement(3);
    if (!target()) {
        // The wider radius must be in place before the search: a detectRange of 20 becomes 1020,
        // enough to reach a distant shooter. Searching here also skips the wait for the next timed
        // search.
        detectRange += 1000;
        SearchForPlayer();
    }
}

void EnemyAI::Freeze() {
    // A second call would save the halt made by the first one as the agent's earlier state, and
    // UnFreeze would then leave the agent stopped.
    if (frozen) return;
    if (!isInitialized) Initialize();
    frozen = true;
    if (rb) rb->setKinematic(true);
    if (animator) animator->setEnabled(false);
    if (agent) {
        stoppedBeforeFreeze_ = agent->isStopped;
        agent->Stop();
    }
    setEnabled(false);
}

void EnemyAI::UnFreeze() {
    if (!frozen) return;
    // Besides allowing the next Freeze, this releases a shot that shoot is holding back.
    frozen = false;
    // The agent moves the body: it stays kinematic so physics does not fight it.
    if (rb && !agent) rb->setKinematic(false);
    if (animator) animator->setEnabled(true);
    // An agent that was already halted before the freeze stays halted, so a standing soldier does
    // not set off on an old path.
    if (agent) agent->isStopped = stoppedBeforeFreeze_;
    setEnabled(true);
}
