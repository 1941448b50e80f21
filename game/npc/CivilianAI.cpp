/*
 * Walks a body along the children of a route object and can hold the whole character still.
 * SetTarget picks a point and its heading, update turns the character and asks for the next point
 * on arrival, and fixedUpdate pushes the body along its current facing. The target reference links
 * them: while it is empty, update and fixedUpdate do nothing. Freeze notes what was running and
 * UnFreeze restarts just that.
 */
#include "game/npc/CivilianAI.hpp"

#include "engine/anim/animator.hpp"
#include "engine/core/time.hpp"
#include "engine/nav/nav_mesh_agent.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/combat/DamageManager.hpp"
#include "game/npc/CivilianController.hpp"
#include "game/npc/NPCRegistry.hpp"
#include "game/npc/NavController.hpp"
#include "game/npc/PatrolBehavior.hpp"
#include "game/npc/WalkHandle.hpp"

ENG_REGISTER(CivilianAI)

void CivilianAI::describe(eng::TypeBuilder<CivilianAI>& t) {
    t.field("animator", &CivilianAI::animator)
        .field("waypoint", &CivilianAI::waypoint)
        .field("minDistance", &CivilianAI::minDistance)
        .field("speed", &CivilianAI::speed)
        .field("useYAxis", &CivilianAI::useYAxis)
        .field("loop", &CivilianAI::loop)
        .field("rb", &CivilianAI::rb)
        .field("points", &CivilianAI::points)
        .field("count", &CivilianAI::count)
        .field("target", &CivilianAI::target)
        .field("rot", &CivilianAI::rot)
        .field("frozen", &CivilianAI::frozen)
        .op("SetTarget", &CivilianAI::SetTarget)
        .op("Stop", &CivilianAI::Stop)
        .op("Freeze", &CivilianAI::Freeze)
        .op("UnFreeze", &CivilianAI::UnFreeze);
}

void CivilianAI::start() {
    // Characters with a damage receiver join the registry through it; a
    // vehicle has none and joins here, so bullet time holds it too.
    if (!getComponent<DamageManager>())
        if (NPCRegistry* reg = NPCRegistry::current()) reg->RegisterCivilianNPC(gameObject());
    if (!animator) animator = getComponentInChildren<eng::Animator>();
    if (!rb) rb = getComponent<eng::Rigidbody>();
    rot = transform().rotation();
    if (!waypoint) return;
    points = static_cast<int>(waypoint->transform().childCount());
    if (points == 0) {
        eng::logContent(*this,
                        "the route " + waypoint->name + " has no points; the civilian stands");
        return;
    }
    SetTarget();
}

void CivilianAI::setMove(bool on) {
    if (animator) animator->setBool("move", on);
}

// The count names the point to take next and is raised after the pick. With 3 points the calls
// take 0, 1, 2; the fourth finds count 3 and starts again at 0, or stops when loop is off.
void CivilianAI::SetTarget() {
    if (!waypoint || points == 0) return;
    if (count >= points) {
        if (!loop) {
            Stop();
            return;
        }
        count = 0;
    }
    int n = static_cast<int>(waypoint->transform().childCount());
    if (count >= n) {  // the route lost points since it was counted
        Stop();
        return;
    }
    target = waypoint->transform().child(count);
    eng::Vec3 here = transform().position();
    eng::Vec3 to = target->position();
    if (!useYAxis) to.y = here.y;
    eng::Vec3 d = to - here;
    // A point right at the character gives no direction to look along, so the former heading
    // stays.
    if (d.sqrMagnitude() > 1e-8f) rot = eng::Quat::lookRotation(d);
    count += 1;
    setMove(true);
}

void CivilianAI::Stop() {
    target = nullptr;
    if (rb && !rb->isKinematic) {
        // Level walkers keep their vertical speed, so one that stops in mid-air still falls.
        eng::Vec3 v = rb->velocity();
        rb->setVelocity({0, useYAxis ? 0 : v.y, 0});
    }
    setMove(false);
}

void CivilianAI::update() {
    if (!target || eng::Time::timeScale() < 0.2f) return;
    // At 60 frames per second the factor is 10 / 60, so about 0.17 of the remaining turn is made
    // per frame.
    transform().setRotation(
        eng::Quat::lerp(transform().rotation(), rot, eng::Time::deltaTime() * 10).normalized());
    eng::Vec3 here = transform().position();
    eng::Vec3 to = target->position();
    if (!useYAxis) to.y = here.y;
    if (eng::Vec3::distance(here, to) < minDistance) {
        // Must come before SetTarget, which may end the route through Stop; the other way round
        // the walk animation would stay on.
        setMove(true);
        SetTarget();
    }
}

void CivilianAI::fixedUpdate() {
    if (!target || !rb || rb->isKinematic) return;
    // With speed 4 and a 0.02 s step this is 4 x 10 x 0.02 = 0.8 units per second.
    eng::Vec3 v = transform().forward() * (speed * 10 * eng::Time::fixedDeltaTime());
    // Level walking leaves gravity its say, so the body keeps to the ground.
    if (!useYAxis) v.y = rb->velocity().y;
    rb->setVelocity(v);
}

// The whole character holds still: body, animation, this route and the
// walkers beside it. UnFreeze gives back exactly what Freeze took.
void CivilianAI::Freeze() {
    // A second call would note the frozen state as the former one, and UnFreeze would then leave
    // the character held.
    if (frozen) return;
    frozen = true;
    enabledBeforeFreeze_ = enabled();
    setEnabled(false);
    if (rb) {
        kinematicBeforeFreeze_ = rb->isKinematic;
        rb->setVelocity({});
        rb->setKinematic(true);
    }
    if (animator) {
        animatorBeforeFreeze_ = animator->enabled();
        animator->setEnabled(false);
    }
    heldWalkers_.clear();
    auto hold = [this](eng::Component* c) {
        if (c && c->enabled()) {
            c->setEnabled(false);
            heldWalkers_.push_back(c);
        }
    };
    // Held as well because after the first shot its update switches the agent and the
    // NavController back on, even in the middle of a freeze.
    hold(getComponent<CivilianController>());
    hold(getComponent<PatrolBehavior>());
    hold(getComponent<WalkHandle>());
    hold(getComponent<NavController>());
    agentHeld_ = nullptr;
    // An agent that already stood stopped is not noted, so UnFreeze does not set it walking.
    if (auto* agent = getComponent<eng::NavMeshAgent>();
        agent && agent->enabled() && !agent->isStopped) {
        agent->Stop();
        agentHeld_ = agent;
    }
}

void CivilianAI::UnFreeze() {
    if (!frozen) return;
    frozen = false;
    setEnabled(enabledBeforeFreeze_);
    if (rb) rb->setKinematic(kinematicBeforeFreeze_);
    if (animator) animator->setEnabled(animatorBeforeFreeze_);
    for (auto& c : heldWalkers_)
        if (c) c->setEnabled(true);
    heldWalkers_.clear();
    if (agentHeld_) agentHeld_->Resume();
    agentHeld_ = nullptr;
}
