/*
 * Passes one agent's movement requests to the crowd shared through NavigationSystem, and reads its
 * progress back from there. Enabling the component registers it, and setDestination and warp
 * refuse to work before that. index_ is the agent's slot in the crowd; while it is negative,
 * queries answer from the object's transform and the stored request instead. target_ is the
 * destination snapped to the mesh, and distances are measured to it, not to the raw destination_.
 */
#include "engine/nav/nav_mesh_agent.hpp"

#include <DetourCrowd.h>

#include "engine/core/game_object.hpp"
#include "engine/nav/internal/nav_mesh.hpp"
#include "engine/nav/internal/navigation_system.hpp"
#include "engine/platform/log.hpp"

namespace eng {

ENG_REGISTER(NavMeshAgent)

void NavMeshAgent::describe(TypeBuilder<NavMeshAgent>& t) {
    t.field("speed", &NavMeshAgent::speed)
        .field("angularSpeed", &NavMeshAgent::angularSpeed)
        .field("acceleration", &NavMeshAgent::acceleration)
        .field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .field("autoBraking", &NavMeshAgent::autoBraking)
        .field("radius", &NavMeshAgent::radius)
        .field("height", &NavMeshAgent::height)
        .field("baseOffset", &NavMeshAgent::baseOffset)
        .field("obstacleAvoidance", &NavMeshAgent::obstacleAvoidance)
        .field("isStopped", &NavMeshAgent::isStopped)
        .field("updatePosition", &NavMeshAgent::updatePosition)
        .field("updateRotation", &NavMeshAgent::updateRotation)
        .op("Stop", &NavMeshAgent::Stop)
        .op("Resume", &NavMeshAgent::Resume)
        .op("ResetPath", &NavMeshAgent::resetPath);
}

NavMeshAgent::~NavMeshAgent() {
    // The system holds plain pointers to its agents, so a registered one must be taken out before
    // its memory goes. current() may be null, in which case there is no list to leave.
    if (registered_)
        if (NavigationSystem* s = NavigationSystem::current()) s->removeAgent(*this);
}

void NavMeshAgent::onEnable() { NavigationSystem::get().addAgent(*this); }

void NavMeshAgent::onDisable() {
    if (NavigationSystem* s = NavigationSystem::current()) s->removeAgent(*this);
}

// Stores the wish, snaps it to the mesh and asks the crowd for a path. The result is also false
// when the agent has no crowd slot yet, although the request is then kept as pending.
bool NavMeshAgent::setDestination(Vec3 target) {
    if (!registered_) {
        logWarning("setDestination on the inactive agent '" + gameObject().name + "'");
        return false;
    }
    NavigationSystem& s = NavigationSystem::get();
    s.prepare(*this);
    destination_ = target;
    NavMesh* mesh = s.navMesh();
    Vec3 on;
    // Leaving here keeps the earlier target_ and path flags, but destination() already reports the
    // new point.
    if (!mesh || !mesh->samplePosition(target, 10, on)) return false;
    // Asked again for where it is already going (every frame, say): keep the path.
    if (hasPath_ && !arrived_ && index_ >= 0 && s.crowd() && Vec3::distance(on, target_) < 1e-3f) {
        // A target the crowd has dropped or failed to reach is not under way, so those two states
        // fall through to a fresh request.
        unsigned char st = s.crowd()->getAgent(index_)->targetState;
        if (st != DT_CROWDAGENT_TARGET_NONE && st != DT_CROWDAGENT_TARGET_FAILED) return true;
    }
    hasPath_ = true;
    arrived_ = false;
    target_ = on;
    // Voids cornersLeft_, which was measured on the earlier path.
    cornersAt_ = -1;
    if (index_ < 0) {
        requestPending_ = true;  // placed on the mesh later
        return false;
    }
    return s.request(*this);
}

// Forgets the request on both sides, here and in the crowd slot if there is one. destination()
// keeps its last value, while remainingDistance() turns 0 because hasPath_ is false.
void NavMeshAgent::resetPath() {
    hasPath_ = false;
    arrived_ = false;
    requestPending_ = false;
    cornersAt_ = -1;
    if (NavigationSystem* s = NavigationSystem::current(); s && index_ >= 0 && s->crowd())
        s->crowd()->resetMoveTarget(index_);
}

bool NavMeshAgent::pathPending() const {
    NavigationSystem* s = NavigationSystem::current();
    if (!hasPath_ || arrived_) return false;
    if (index_ < 0 || !s || !s->crowd()) return requestPending_;
    unsigned char st = s->crowd()->getAgent(index_)->targetState;
    // These are the states in which Detour is still planning. A failed request is not among them,
    // so false does not mean that a path was found.
    return st == DT_CROWDAGENT_TARGET_REQUESTING || st == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           st == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

float NavMeshAgent::remainingDistance() const {
    if (!hasPath_) return 0;
    Vec3 feet = transform().position() - Vec3{0, baseOffset, 0};
    NavigationSystem* s = NavigationSystem::current();
    // With no settled corridor to measure, the straight line from the feet stands in for the path
    // length.
    if (arrived_ || pathPending() || index_ < 0 || !s || !s->crowd())
        return Vec3::distance(feet, target_);
    // Along the corridor the crowd keeps for the agent.
    const dtCrowdAgent* ag = s->crowd()->getAgent(index_);
    NavMesh* mesh = s->navMesh();
    const dtPolyRef* path = ag->corridor.getPath();
    int n = ag->corridor.getPathCount();
    if (!mesh || n == 0) return Vec3::distance(feet, target_);
    // At most 128 corners are returned, three floats each.
    constexpr int kMax = 128;
    float pts[kMax * 3];
    int np = 0;
    mesh->query().findStraightPath(ag->npos, ag->corridor.getTarget(), path, n, pts, nullptr,
                                   nullptr, &np, kMax);
    // Corners (0,0,0), (3,0,0), (3,0,4) add up to 7; if target_ lies at (3,0,6), the last leg adds
    // 2 and the result is 9.
    float d = 0;
    for (int i = 1; i < np; ++i)
        d += Vec3::distance({pts[i * 3 - 3], pts[i * 3 - 2], pts[i * 3 - 1]},
                            {pts[i * 3], pts[i * 3 + 1], pts[i * 3 + 2]});
    const float* end = ag->corridor.getTarget();
    // A partial path ends short of the destination: count the rest as the crow flies.
    return d + Vec3::distance({end[0], end[1], end[2]}, target_);
}

bool NavMeshAgent::hasArrived() const { return hasPath_ && arrived_; }

Vec3 NavMeshAgent::velocity() const {
    NavigationSystem* s = NavigationSystem::current();
    if (index_ < 0 || !s || !s->crowd()) return {};
    // vel is the speed actually walked, after avoidance and the acceleration limit; it reads as
    // zero outside the crowd.
    const float* v = s->crowd()->getAgent(index_)->vel;
    return {v[0], v[1], v[2]};
}

Vec3 NavMeshAgent::desiredVelocity() const {
    NavigationSystem* s = NavigationSystem::current();
    if (index_ < 0 || !s || !s->crowd()) return {};
    // dvel is what following the path alone asks for, before other agents are steered around.
    const float* v = s->crowd()->getAgent(index_)->dvel;
    return {v[0], v[1], v[2]};
}

Vec3 NavMeshAgent::nextPosition() const {
    NavigationSystem* s = NavigationSystem::current();
    // The crowd's position is at the feet, so the fallback takes baseOffset off: an object at
    // height 5 with an offset of 1 gives 4.
    if (index_ < 0 || !s || !s->crowd()) return transform().position() - Vec3{0, baseOffset, 0};
    const float* p = s->crowd()->getAgent(index_)->npos;
    return {p[0], p[1], p[2]};
}

bool NavMeshAgent::warp(Vec3 position) {
    if (!registered_) return false;
    NavigationSystem& s = NavigationSystem::get();
    s.prepare(*this);
    // The order matters: enter places the agent where its object stands, so the object must move
    // between leaving and entering. It stays moved even if enter fails.
    s.leave(*this);
    transform().setPosition(position + Vec3{0, baseOffset, 0});
    return s.enter(*this);
}

}  // namespace eng
