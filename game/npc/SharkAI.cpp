/*
 * Steers a beast in two halves that share flags and a wanted rotation. The frame update looks for
 * prey, measures the distance and decides on idling, chasing, biting or leaping; turn eases the
 * body towards the wanted rotation, and the physics update turns the flags into velocity along the
 * facing. Routines time the bite cool-down, the leap, the flinch and the wanderer's changes of
 * heading. Beasts join a shared list when they start and leave it when destroyed, which is how
 * bullet time reaches them all.
 */
#include "game/npc/SharkAI.hpp"

#include <algorithm>

#include "engine/anim/animator.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/raycast_hit.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/combat/DamageManager.hpp"
#include "game/level/LevelCalls.hpp"
#include "game/npc/NpcTargets.hpp"

ENG_REGISTER(SharkAI)

void SharkAI::describe(eng::TypeBuilder<SharkAI>& t) {
    t.field("mainModel", &SharkAI::mainModel)
        .field("isRun", &SharkAI::isRun)
        .field("isIdle", &SharkAI::isIdle)
        .field("isAttacking", &SharkAI::isAttacking)
        .field("moveAside", &SharkAI::moveAside)
        .field("canattack", &SharkAI::canattack)
        .field("flinching", &SharkAI::flinching)
        .field("attacker", &SharkAI::attacker)
        .field("ignorePlayer", &SharkAI::ignorePlayer)
        .field("ignoreYAxis", &SharkAI::ignoreYAxis)
        .field("jumpAttack", &SharkAI::jumpAttack)
        .field("allowJump", &SharkAI::allowJump)
        .field("jumpInProcess", &SharkAI::jumpInProcess)
        .field("walkSpeed", &SharkAI::walkSpeed)
        .field("runSpeed", &SharkAI::runSpeed)
        .field("dist", &SharkAI::dist)
        .field("detectRange", &SharkAI::detectRange)
        .field("attackDistance", &SharkAI::attackDistance)
        .field("attackDelay", &SharkAI::attackDelay)
        .field("attackDamage", &SharkAI::attackDamage)
        .field("player", &SharkAI::player)
        .field("attackSound", &SharkAI::attackSound)
        .field("movementX", &SharkAI::movementX)
        .field("bites", &SharkAI::bites)
        .field("frozen", &SharkAI::frozen)
        .op("SetTarget", &SharkAI::SetTarget)
        .op("Freeze", &SharkAI::Freeze)
        .op("UnFreeze", &SharkAI::UnFreeze)
        .op(Op::DestroyAfterJump, &SharkAI::DestroyAfterJump);
}

namespace {
using npc::receiverOf;
// Remembered beside the list so that a beast starting during bullet time can freeze itself.
bool frozenNow = false;  // bullet time is on
}  // namespace

std::vector<eng::Ref<SharkAI>>& SharkAI::live() {
    static std::vector<eng::Ref<SharkAI>> list;
    return list;
}

void SharkAI::FreezeAll() {
    frozenNow = true;
    for (auto& s : live())
        if (s) s->Freeze();
}

void SharkAI::UnFreezeAll() {
    frozenNow = false;
    for (auto& s : live())
        if (s) s->UnFreeze();
}

void SharkAI::start() {
    eng::GameObject* model = mainModel ? mainModel.get() : &gameObject();
    animator = model->getComponent<eng::Animator>();
    if (!animator) animator = getComponentInChildren<eng::Animator>();
    rb = getComponent<eng::Rigidbody>();
    // The wanted rotation begins as the current one, so turn holds the beast still until something
    // picks a heading.
    rot = transform().rotation();
    isIdle = !attacker;
    // The searches of a pack spread over the second instead of landing on one frame.
    static int started = 0;
    // Ten slots of 0.1 seconds: the first beast may search at once, the second after 0.1 seconds,
    // the tenth after 0.9, and the eleventh shares the first slot again.
    next = eng::Time::time() + static_cast<float>(started++ % 10) / 10.0f;
    // Keeps physics from tipping a ground beast over; its yaw stays free.
    if (ignoreYAxis && rb) {
        rb->freezeRotationX = true;
        rb->freezeRotationZ = true;
    }
    auto& l = live();
    l.erase(std::remove_if(l.begin(), l.end(), [](const eng::Ref<SharkAI>& r) { return !r; }),
            l.end());
    l.push_back(this);
    // Comes last because Freeze needs the rigid body and animator found above.
    if (frozenNow) Freeze();
}

void SharkAI::onDestroy() {
    auto& l = live();
    l.erase(std::remove_if(l.begin(), l.end(),
                           [this](const eng::Ref<SharkAI>& r) { return !r || r.get() == this; }),
            l.end());
}

// "movementX" picks the motion (0 stand, 1 walk, 2 run, 3 flinch); "IsRun"
// holds the run while engaged.
void SharkAI::setMovement(float v) {
    movementX = v;
    if (!animator) return;
    animator->setFloat(movementParam_, v);
    animator->setBool(runParam_, v == 2);
}

// Covers a share of the remaining turn each call: 8% at a frame time of 0.02 seconds. The cap at 1
// keeps a frame longer than 0.25 seconds from overshooting.
void SharkAI::turn() {
    float t = std::min(1.0f, eng::Time::deltaTime() * 4);
    transform().setRotation(eng::Quat::lerp(transform().rotation(), rot, t));
}

eng::GameObject* SharkAI::target() const {
    eng::GameObject* t = player.get();
    if (!t || !t->activeInHierarchy()) return nullptr;
    // Less than 1 hp counts as dead even if the dead flag is not set yet. A target without a
    // damage receiver passes as living.
    if (DamageManager* d = receiverOf(*t); d && (d->dead || d->hp < 1)) return nullptr;
    return t;
}

eng::GameObject* SharkAI::ahead() const {
    eng::Vec3 from = transform().position() + eng::Vec3{0, 1, 0};
    std::vector<eng::RaycastHit> hits = eng::Physics::raycastAll(from, transform().forward(), 7);
    // The loop below returns the first hit that qualifies, so the hits must be in order of
    // distance.
    std::sort(hits.begin(), hits.end(), [](const eng::RaycastHit& a, const eng::RaycastHit& b) {
        return a.distance < b.distance;
    });
    for (const eng::RaycastHit& h : hits) {
        if (!h.collider || h.collider->isTrigger) continue;
        eng::Transform& ht = h.collider->transform();
        if (&ht == &transform() || ht.isChildOf(transform())) continue;  // its own body
        return &h.collider->gameObject();
    }
    return nullptr;
}

void SharkAI::update() {
    turn();
    // Searches only while there is no valid target, so a beast keeps its prey even when another
    // comes nearer.
    if (eng::Time::time() > next && !target() && attacker) {
        SearchForPlayer();
        next = eng::Time::time() + 1;
    }
    // Read after the search, so prey found this frame is acted on in the same frame.
    eng::GameObject* tgt = target();
    // The leap overrides everything below: only the pitch is steered, while yaw and roll stay as
    // they are. isRun stays set, so the physics update keeps driving the beast forward.
    // JumpRoutine clears allowJump, which keeps it from starting again on the next frame.
    if (jumpAttack && jumpInProcess) {
        eng::Vec3 e = transform().eulerAngles();
        rot = eng::Quat::euler(x, e.y, e.z);
        if (tgt) dist = (tgt->transform().position() - transform().position()).magnitude();
        if (tgt && dist < attackDistance)
            if (DamageManager* d = receiverOf(*tgt)) d->ApplyDamage(1000, nullptr);
        if (allowJump) startRoutine(JumpRoutine());
        return;
    }
    // A flinch suspends the decisions below, but the turn and the search above have already run.
    if (flinching) return;
    if (tgt) dist = (tgt->transform().position() - transform().position()).magnitude();

    if (isIdle) {
        setMovement(0);
        // allowDir is false while a change of heading is pending, so one routine runs at a time.
        if (allowDir) startRoutine(ChangeDirectionRoutine());
        turn();
        if (eng::GameObject* hit = ahead(); hit && !hit->compareTag("Player")) {
            eng::Quat q = transform().rotation();
            rot = eng::Quat::euler(q.x, 180, q.z);
        }
    }
    if (!tgt && isRun) {
        // The prey is gone: stand and wait for the next search.
        isRun = false;
        isAttacking = false;
        moveAside = false;
        setMovement(0);
        if (rb) rb->setVelocity({});
    }
    if (!tgt || !isRun || !attacker) return;

    // canattack limits the bites, while isAttacking holds the beast in place between them until
    // the chase below clears it. The body is made kinematic for that time and released by the
    // chase too.
    if (dist < attackDistance && canattack) {
        startRoutine(attack());
        isAttacking = true;
        if (rb) rb->setKinematic(true);
    }
    // With an attackDistance of 10 the alarm sounds while the target is between 10 and 35 units
    // away, and a leap begins below 20. The leap branch takes over on the next update.
    if (!ignorePlayer && dist > attackDistance && dist < attackDistance + 25) {
        if (LevelCalls* calls = LevelCalls::current()) calls->SetEnemyAlarm("");
        if (dist < attackDistance + 10 && jumpAttack) jumpInProcess = true;
    }
    // With the default ranges the beast steers from 10 up to 20 units. Beyond detectRange the
    // heading is left as it was.
    if (dist < detectRange && dist >= attackDistance) {
        eng::Vec3 d = tgt->transform().position() - transform().position();
        // A ground beast ignores the height difference, or it would pitch up or down towards its
        // prey.
        if (ignoreYAxis) d.y = 0;
        if (d.magnitude() > 0.01f) rot = eng::Quat::lookRotation(d.normalized());
        setMovement(2);
        isAttacking = false;
        if (rb) rb->setKinematic(false);
        eng::GameObject* hit = ahead();
        if (!hit)
            moveAside = false;
        else if (!hit->compareTag("Player"))
            moveAside = true;
    }
}

void SharkAI::fixedUpdate() {
    if (!rb) return;
    // Speeds are scaled by the physics step: at 0.02 seconds k is 0.6, so a runSpeed of 10 gives 6
    // units per second. Changing the step changes how fast beasts move.
    float k = 30 * eng::Time::fixedDeltaTime();
    eng::Vec3 f = transform().forward();
    if (isIdle) rb->setVelocity(f * (walkSpeed * k));
    if (isRun && !isAttacking) {
        eng::Vec3 v = f * (runSpeed * k);
        // A ground beast keeps what gravity gives it.
        if (ignoreYAxis && !jumpInProcess) v.y = rb->velocity().y;
        rb->setVelocity(v);
    }
    // Placed after the movement cases so that biting overrides the velocity they set.
    if (isAttacking) rb->setVelocity({});
    if (moveAside) rb->addForce({20, 0, 0});
}

void SharkAI::SearchForPlayer() {
    if (eng::GameObject* best = npc::nearestTarget(transform().position(), detectRange,
                                                   {"Player", "civilian"}, ignorePlayer))
        SetTarget(*best);
}

void SharkAI::SetTarget(eng::GameObject& t) {
    player = &t;
    isIdle = false;
    isRun = true;
}

// The wait comes first, so a new wanderer keeps its starting heading for 6 seconds unless an
// obstacle changes it.
eng::Routine SharkAI::ChangeDirectionRoutine() {
    allowDir = false;
    co_await eng::WaitForSeconds{6};
    eng::Quat q = transform().rotation();
    float yaw = static_cast<float>(eng::Random::range(0, 180));
    float pitch = ignoreYAxis ? q.x : static_cast<float>(eng::Random::range(-45, 45));
    rot = eng::Quat::euler(pitch, yaw, q.z);
    allowDir = true;
}

// Damage lands as the animation starts, not at a later point in it. canattack must be cleared
// before the wait, or update would start another bite on the next frame.
eng::Routine SharkAI::attack() {
    canattack = false;
    if (animator) animator->play("Attack");
    if (eng::GameObject* t = target()) {
        ++bites;
        if (DamageManager* d = receiverOf(*t)) d->ApplyDamage(attackDamage, nullptr);
    }
    if (attackSound)
        if (auto* src = getComponent<eng::AudioSource>()) src->playOneShot(attackSound, 1);
    co_await eng::WaitForSeconds{attackDelay};
    canattack = true;
}

// Pitch is -30 at first, 10 after 0.5 seconds and 30 after 0.7. The doubled runSpeed and the
// cleared allowJump are not restored, since the removal is already on its way.
eng::Routine SharkAI::JumpRoutine() {
    allowJump = false;
    x = -30;
    runSpeed *= 2;
    co_await eng::WaitForSeconds{0.5f};
    x = 10;
    co_await eng::WaitForSeconds{0.2f};
    x = 30;
    invoke(Op::DestroyAfterJump, 4);
}

eng::Routine SharkAI::FlinchRoutine() {
    flinching = true;
    co_await eng::WaitForSeconds{1};
    flinching = false;
}

// A hit on an attacker without a target widens detectRange for good, for example from 20 to 1020,
// and searches at once instead of waiting for the timer. It goes for the nearest character found,
// not necessarily the one who hit it.
void SharkAI::Flinch(eng::Vec3 hitForce, eng::GameObject* hitObject) {
    startRoutine(FlinchRoutine());
    setMovement(3);
    if (rb && hitObject) rb->addForce((hitForce - hitObject->transform().forward()) * 10);
    if (!target() && attacker) {
        detectRange += 1000;
        SearchForPlayer();
    }
}

// The leap ends the beast without a kill: the level still counts it gone, or a
// survival wave would wait for it for ever.
void SharkAI::DestroyAfterJump() {
    // Makes a repeated call harmless, so the level is told of the removal once.
    if (removed_) return;
    removed_ = true;
    DamageManager* d = getComponent<DamageManager>();
    bool killed = d && d->dead;  // its kill was counted already
    if (LevelCalls* calls = LevelCalls::current(); calls && !killed)
        calls->EnemyRemoved(gameObject());
    eng::destroy(gameObject());
}

void SharkAI::Freeze() {
    // A second freeze must not get further, or it would save the kinematic state that the first
    // one forced. A beast held kinematic by a bite therefore returns to that state on UnFreeze.
    if (frozen) return;
    frozen = true;
    if (rb) {
        wasKinematic_ = rb->isKinematic;
        rb->setKinematic(true);
    }
    if (animator) animator->setEnabled(false);
    setEnabled(false);
}

void SharkAI::UnFreeze() {
    if (!frozen) return;
    frozen = false;
    if (rb) rb->setKinematic(wasKinematic_);
    if (animator) animator->setEnabled(true);
    setEnabled(true);
}
