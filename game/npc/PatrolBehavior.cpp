/*
 * Walks an object round its list of points with a two-state machine. Each update either steps
 * towards the current point or counts down the wait there, and chooseNext moves the index on when
 * a wait runs out or a point has gone. Activation resets state, timer and index together, so a
 * walker that is switched off and on begins again at the first point.
 */
#include "game/npc/PatrolBehavior.hpp"

#include "engine/anim/animator.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"

ENG_REGISTER(PatrolBehavior)

void PatrolBehavior::describe(eng::TypeBuilder<PatrolBehavior>& t) {
    t.field("animator", &PatrolBehavior::animator)
        .field("walkPoints", &PatrolBehavior::walkPoints)
        .field("patrolWalkSpeed", &PatrolBehavior::patrolWalkSpeed)
        .field("delayAtPatrolPointMin", &PatrolBehavior::delayAtPatrolPointMin)
        .field("delayAtPatrolPointMax", &PatrolBehavior::delayAtPatrolPointMax)
        .field("patrolBehaviorState", &PatrolBehavior::patrolBehaviorState)
        .field("patrolPointIndex", &PatrolBehavior::patrolPointIndex)
        .field("timeToWaitBeforeNextMove", &PatrolBehavior::timeToWaitBeforeNextMove)
        .field("stopOnLastPoint", &PatrolBehavior::stopOnLastPoint);
}

void PatrolBehavior::onEnable() {
    patrolBehaviorState = PatrolBehaviorState::WaitingForNextMove;
    // A wait of -1 runs out on the first update, and index -1 makes chooseNext land on point 0, so
    // the first walk starts without a delay.
    timeToWaitBeforeNextMove = -1;
    patrolPointIndex = -1;
}

void PatrolBehavior::setBool(const char* name, bool on) {
    if (animator) animator->setBool(name, on);
}

void PatrolBehavior::update() {
    if (walkPoints.empty()) {
        if (!warned_) eng::logContent(*this, "no walk points; the walker stands");
        warned_ = true;
        return;
    }
    float dt = eng::Time::deltaTime();
    if (patrolBehaviorState == PatrolBehaviorState::MovingToNextPatrolPoint) {
        // The index is valid here: the moving state is entered only together with chooseNext,
        // which leaves the index inside the list.
        const auto& point = walkPoints[static_cast<size_t>(patrolPointIndex)];
        if (!point) {  // a point gone from the scene: on to the next
            chooseNext();
            return;
        }
        eng::Vec3 d = point->position() - transform().position();
        // A direction of almost no length gives no usable rotation, so the old facing is kept
        // within 0.0001 units of the point.
        if (d.sqrMagnitude() > 1e-8f) transform().setRotation(eng::Quat::lookRotation(d));
        // Never past the point: a fast walker would circle it otherwise.
        float step = std::min(patrolWalkSpeed * dt, d.magnitude());
        transform().setPosition(transform().position() + transform().forward() * step);
        setBool("move", true);
        if (eng::Vec3::distance(point->position(), transform().position()) < 1) {
            patrolBehaviorState = PatrolBehaviorState::WaitingForNextMove;
            timeToWaitBeforeNextMove =
                eng::Random::range(delayAtPatrolPointMin, delayAtPatrolPointMax);
            setBool("IsRun", false);
            setBool("move", false);
        }
        return;
    }
    timeToWaitBeforeNextMove -= dt;
    if (timeToWaitBeforeNextMove <= 0) {
        // Set before chooseNext, which may put the state back to waiting when the walk ends.
        patrolBehaviorState = PatrolBehaviorState::MovingToNextPatrolPoint;
        chooseNext();
    }
}

void PatrolBehavior::chooseNext() {
    patrolPointIndex += 1;
    if (patrolPointIndex < static_cast<int>(walkPoints.size())) return;
    // Past the end the index wraps: with three points it goes 2, 3, then 0. With stopOnLastPoint
    // the component switches itself off here, after the wait at the last point has run out.
    patrolPointIndex = 0;
    if (stopOnLastPoint) {
        setBool("IsRun", false);
        setBool("move", false);
        patrolBehaviorState = PatrolBehaviorState::WaitingForNextMove;
        setEnabled(false);
    }
}
