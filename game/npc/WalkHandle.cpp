/*
 * Moves an animal round its patrol points in an endless loop, by its transform and not by physics,
 * and pauses at each. It walks and waits in alternate states, and holds its steps during the
 * action camera and bullet time. Once enemy is set, the body is handed over to physics and the
 * patrol is switched off.
 */
#include "game/npc/WalkHandle.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/data/Global.hpp"
#include "game/npc/NPCRegistry.hpp"

ENG_REGISTER(WalkHandle)

void WalkHandle::describe(eng::TypeBuilder<WalkHandle>& t) {
    t.field("patrolPoints", &WalkHandle::patrolPoints)
        .field("patrolWalkSpeed", &WalkHandle::patrolWalkSpeed)
        .field("delayAtPatrolPointMin", &WalkHandle::delayAtPatrolPointMin)
        .field("delayAtPatrolPointMax", &WalkHandle::delayAtPatrolPointMax)
        .field("patrolBehaviorState", &WalkHandle::patrolBehaviorState)
        .field("patrolPointIndex", &WalkHandle::patrolPointIndex)
        .field("timeToWaitBeforeNextMove", &WalkHandle::timeToWaitBeforeNextMove)
        .field("enemy", &WalkHandle::enemy)
        .field("isFarword", &WalkHandle::isFarword)
        .op("UseGravity", &WalkHandle::UseGravity);
}

// Set once on waking and not on each activation, so an animal switched off and on again carries on
// with its current point. It heads for point 0 without an initial wait.
void WalkHandle::awake() {
    patrolBehaviorState = PatrolBehaviorState::MovingToNextPatrolPoint;
    patrolPointIndex = 0;
    timeToWaitBeforeNextMove = -1;
}

void WalkHandle::UseGravity() {
    if (auto* rb = getComponent<eng::Rigidbody>()) rb->useGravity = true;
}

void WalkHandle::update() {
    if (enemy) {
        if (auto* rb = getComponent<eng::Rigidbody>()) {
            rb->useGravity = true;
            rb->setKinematic(false);
        }
        setEnabled(false);
    }
    if (patrolPoints.empty()) {
        if (!warned_) eng::logContent(*this, "no patrol points; the animal stands");
        warned_ = true;
        return;
    }
    // The index is an open field and the list can change, so it is brought back into range before
    // it is used.
    if (patrolPointIndex < 0 || patrolPointIndex >= static_cast<int>(patrolPoints.size()))
        patrolPointIndex = 0;
    float dt = eng::Time::deltaTime();
    NPCRegistry* reg = NPCRegistry::current();
    // Checked only in the walking state: a wait already begun keeps counting down while steps are
    // held.
    bool held = Global::isActionCam || (reg && reg->inBulletTime());
    if (patrolBehaviorState == PatrolBehaviorState::MovingToNextPatrolPoint) {
        if (held) return;
        const auto& point = patrolPoints[static_cast<size_t>(patrolPointIndex)];
        if (!point) {
            // A negative wait makes the next update pass straight on to the following point, so a
            // missing point causes no pause.
            timeToWaitBeforeNextMove = -1;
            patrolBehaviorState = PatrolBehaviorState::WaitingForNextMove;
            return;
        }
        eng::Vec3 d = point->position() - transform().position();
        float left = d.magnitude();
        if (left > 1e-4f) {
            // With isFarword false the body faces away from the point and is moved backwards, and
            // the two reversals cancel out. For a point 10 units along +z it looks along -z, and a
            // step of 0.1 against its facing still brings it 0.1 nearer along +z.
            transform().setRotation(eng::Quat::lookRotation(isFarword ? d : d * -1.f));
            float step = std::min(patrolWalkSpeed * dt, left);
            eng::Vec3 along = transform().forward() * step;
            transform().setPosition(transform().position() + (isFarword ? along : along * -1.f));
        }
        // Arrival counts from 5 units away, so the animal seldom stands on the point itself.
        if (eng::Vec3::distance(point->position(), transform().position()) < 5) {
            patrolBehaviorState = PatrolBehaviorState::WaitingForNextMove;
            timeToWaitBeforeNextMove =
                eng::Random::range(delayAtPatrolPointMin, delayAtPatrolPointMax);
        }
        return;
    }
    timeToWaitBeforeNextMove -= dt;
    if (timeToWaitBeforeNextMove < 0) {
        // Wraps round: with three points, 2 is followed by 0. A single point is simply chosen
        // again.
        patrolPointIndex = (patrolPointIndex + 1) % static_cast<int>(patrolPoints.size());
        patrolBehaviorState = PatrolBehaviorState::MovingToNextPatrolPoint;
    }
}

void WalkHandle::PlayAudioClipAnimalHit(const eng::AssetRef<eng::AudioClip>& clip,
                                        eng::Vec3 position, float volume) {
    if (!clip) return;
    // The sound gets an object of its own, so it can play to the end even if the animal is
    // removed. That object is destroyed after the clip's length.
    eng::GameObject* holder = eng::Engine::get().createObject("Animal Hit");
    holder->transform().setPosition(position);
    auto* src = holder->addComponent<eng::AudioSource>();
    src->clip = clip;
    src->volume = volume;
    src->minDistance = 150;
    src->play();
    eng::destroy(*holder, clip->length());
}
