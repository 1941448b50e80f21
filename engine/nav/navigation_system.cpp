#include "engine/nav/internal/navigation_system.hpp"

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/core/time.hpp"
#include "engine/driver/driver.hpp"
#include "engine/nav/internal/nav_mesh.hpp"
#include "engine/nav/internal/nav_mesh_cache.hpp"
#include "engine/nav/nav_mesh_agent.hpp"
#include "engine/nav/nav_mesh_surface.hpp"
#include "engine/platform/log.hpp"

namespace eng {

namespace {
// Set by the constructor and cleared by the destructor, so get() can return it right after making
// a new system.
NavigationSystem* g_nav = nullptr;

// How far from the agent's feet its place on the mesh is looked for.
constexpr float kPlacementReach = 2;
// A destination on the mesh is looked for this far around the asked point.
constexpr float kDestinationReach = 10;
// Arrived: within the stopping distance and this much; pushed off by more than
// kReturnSlack, an agent walks back.
constexpr float kArriveSlack = 0.05f;
constexpr float kReturnSlack = 0.15f;
// An agent heeds the others within this many of its radii. The crowd's neighbour
// grid gets cells as wide (Detour makes them three times the radius it is given),
// so finding the neighbours reads a handful of cells, not twenty-five.
constexpr float kNeighbourRadii = 12;

// Bakes the scene's navigation meshes into a folder (the shipped bakes by default):
//   bake-navmesh [FOLDER]
const bool kBakeStep = [] {
    // Returns the reason on failure and an empty string when every surface was written. The first
    // failure ends the step, but files written before it stay. Each build also installs its mesh,
    // so the last surface's mesh is the one left in use.
    Driver::addStep("bake-navmesh", [](const Driver::Args& a, Driver& d) -> std::string {
        std::vector<NavMeshSurface*> surfaces = findObjectsOfType<NavMeshSurface>();
        if (surfaces.empty()) return "the scene has no NavMeshSurface";
        std::string dir = a.size() > 1 ? a[1] : NavMeshCache::shippedFolder();
        for (NavMeshSurface* s : surfaces) {
            if (!s->BuildNavMesh()) return "no navigation mesh for '" + s->gameObject().name + "'";
            if (!NavMeshCache::store(s->cacheKey(), s->data(), dir))
                return "could not write into " + dir;
            d.out() << "baked " << dir << "/" << NavMeshCache::fileName(s->cacheKey()) << "\n";
        }
        return {};
    });
    return true;
}();

Vec3 v3(const float* p) { return {p[0], p[1], p[2]}; }
}  // namespace

NavigationSystem& NavigationSystem::get() {
    if (!g_nav) {
        if (auto* existing = Engine::get().system<NavigationSystem>())
            g_nav = existing;
        else
            Engine::get().addSystem(std::unique_ptr<NavigationSystem>(new NavigationSystem()));
    }
    return *g_nav;
}

// Creates nothing and may return null, which lets teardown code ask without bringing a system to
// life.
NavigationSystem* NavigationSystem::current() { return g_nav; }

NavigationSystem::NavigationSystem() { g_nav = this; }

NavigationSystem::~NavigationSystem() {
    // Agents may outlive the system; marking them unregistered makes a later removeAgent() return
    // early.
    for (NavMeshAgent* a : agents_) {
        a->index_ = -1;
        a->registered_ = false;
    }
    agents_.clear();
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    mesh_.reset();
    if (g_nav == this) g_nav = nullptr;
}

// ---- surfaces and mesh ---------------------------------------------------------

void NavigationSystem::addSurface(NavMeshSurface& s) {
    if (std::find(surfaces_.begin(), surfaces_.end(), &s) != surfaces_.end()) return;
    surfaces_.push_back(&s);
    if (surfaces_.size() > 1)
        logWarning("more than one NavMeshSurface: '" + s.gameObject().name + "' is not used");
    // While another surface owns the mesh, a new one only waits in the list; removeSurface() lets
    // it take over.
    if (!owner_) pendingBuild_ = true;
}

void NavigationSystem::removeSurface(NavMeshSurface& s) {
    std::erase(surfaces_, &s);
    if (owner_ != &s) return;
    setNavMesh(nullptr, nullptr);
    // Has to come after setNavMesh(), which clears the flag. The next request for the mesh then
    // builds the first remaining surface.
    pendingBuild_ = !surfaces_.empty();
}

void NavigationSystem::setNavMesh(NavMeshSurface* owner, std::unique_ptr<NavMesh> mesh) {
    // Comes first because the crowd still refers to the old mesh. Agents that were walking are
    // marked to ask for their path again.
    dropCrowd();
    mesh_ = std::move(mesh);
    // Without a mesh there is no owner, even when a surface was passed in.
    owner_ = mesh_ ? owner : nullptr;
    pendingBuild_ = false;
}

NavMesh* NavigationSystem::navMesh() {
    if (pendingBuild_ && !surfaces_.empty()) {
        // Cleared before the build so that a request for the mesh from within it cannot start a
        // second one.
        pendingBuild_ = false;
        surfaces_.front()->BuildNavMesh();
    }
    return mesh_.get();
}

// ---- the crowd -------------------------------------------------------------------

void NavigationSystem::ensureCrowd() {
    if (!mesh_) return;
    int wanted = std::max(owner_ ? owner_->maxAgents : 128, 16);
    while (wanted < static_cast<int>(agents_.size())) wanted *= 2;
    if (crowd_ && capacity_ >= static_cast<int>(agents_.size())) return;
    // A crowd cannot grow: start a bigger one and let every agent step in again.
    dropCrowd();
    float maxRadius = owner_ ? owner_->agentRadius : 0.5f;
    for (NavMeshAgent* a : agents_) maxRadius = std::max(maxRadius, a->radius);
    crowd_ = dtAllocCrowd();
    if (!crowd_ ||
        !crowd_->init(wanted, std::max(maxRadius * kNeighbourRadii / 3, 1.0f), &mesh_->detour())) {
        logError("the navigation crowd could not start");
        dtFreeCrowd(crowd_);
        crowd_ = nullptr;
        return;
    }
    capacity_ = wanted;
    // Avoidance qualities, from coarse to fine sampling of candidate velocities.
    dtObstacleAvoidanceParams p;
    std::memcpy(&p, crowd_->getObstacleAvoidanceParams(0), sizeof p);
    const unsigned char divs[4] = {5, 5, 7, 7}, rings[4] = {2, 2, 2, 3}, depth[4] = {1, 2, 3, 3};
    for (int i = 0; i < 4; ++i) {
        p.velBias = 0.5f;
        p.adaptiveDivs = divs[i];
        p.adaptiveRings = rings[i];
        p.adaptiveDepth = depth[i];
        crowd_->setObstacleAvoidanceParams(i, &p);
    }
}

void NavigationSystem::dropCrowd() {
    for (NavMeshAgent* a : agents_) {
        // Only agents that hold a slot and are still on their way are marked; enter() reads the
        // mark and repeats the request in the new crowd.
        if (a->index_ >= 0 && a->hasPath_ && !a->arrived_) a->requestPending_ = true;
        a->index_ = -1;
    }
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    capacity_ = 0;
}

namespace {
// Standing agents keep their place: separation would make them drift apart.
dtCrowdAgentParams paramsOf(const NavMeshAgent& a, float maxSpeed, bool noSeparation) {
    dtCrowdAgentParams p;
    std::memset(&p, 0, sizeof p);
    p.radius = std::max(a.radius, 0.01f);
    p.height = std::max(a.height, 0.01f);
    p.maxAcceleration = std::max(a.acceleration, 0.0f);
    p.maxSpeed = std::max(maxSpeed, 0.0f);
    p.collisionQueryRange = p.radius * kNeighbourRadii;
    p.pathOptimizationRange = p.radius * 30;
    p.separationWeight = 2;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (!noSeparation) p.updateFlags |= DT_CROWD_SEPARATION;
    if (a.obstacleAvoidance != ObstacleAvoidance::None) {
        p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        p.obstacleAvoidanceType =
            static_cast<unsigned char>(static_cast<int>(a.obstacleAvoidance) - 1);
    }
    return p;
}
}  // namespace

bool NavigationSystem::enter(NavMeshAgent& a) {
    if (!crowd_ || !mesh_) return false;
    Vec3 feet = a.transform().position() - Vec3{0, a.baseOffset, 0};
    Vec3 on;
    if (!mesh_->samplePosition(feet, std::max(kPlacementReach, a.radius * 4), on)) {
        if (!a.warned_)
            logWarning("agent '" + a.gameObject().name + "' is not near the navigation mesh");
        a.warned_ = true;
        return false;
    }
    dtCrowdAgentParams p = paramsOf(a, a.speed, true);
    const float pos[3] = {on.x, on.y, on.z};
    int idx = crowd_->addAgent(pos, &p);
    if (idx < 0) {
        if (!a.warned_)
            logWarning("the navigation crowd is full; agent '" + a.gameObject().name + "' waits");
        a.warned_ = true;
        return false;
    }
    a.warned_ = false;
    a.index_ = idx;
    a.stoppedApplied_ = false;
    a.given_ = {
        a.speed, a.radius, a.height, a.acceleration, static_cast<std::int32_t>(a.obstacleAvoidance),
        false};
    a.cornersAt_ = -1;
    a.lastWritten_ = a.transform().position();
    a.lastPlaced_ = Vec3{NAN, NAN, NAN};  // put in place by the next update
    if (a.requestPending_ || (a.hasPath_ && !a.arrived_)) {
        a.requestPending_ = false;
        request(a);
    }
    return true;
}

void NavigationSystem::leave(NavMeshAgent& a) {
    if (a.index_ >= 0 && crowd_) crowd_->removeAgent(a.index_);
    a.index_ = -1;
    a.cornersAt_ = -1;
}

bool NavigationSystem::request(NavMeshAgent& a) {
    if (a.index_ < 0 || !crowd_) return false;
    const float c[3] = {a.destination_.x, a.destination_.y, a.destination_.z};
    const float ext[3] = {kDestinationReach, kDestinationReach * 2, kDestinationReach};
    dtPolyRef ref = 0;
    float nearest[3];
    const dtQueryFilter* filter = crowd_->getFilter(0);
    if (dtStatusFailed(crowd_->getNavMeshQuery()->findNearestPoly(c, ext, filter, &ref, nearest)) ||
        !ref)
        return false;
    a.target_ = v3(nearest);
    a.arrived_ = false;
    a.cornersAt_ = -1;
    if (a.isStopped) return true;  // planned when it moves again
    return crowd_->requestMoveTarget(a.index_, ref, nearest);
}

// Does at once what the next update would do: builds a pending mesh, makes room in the crowd and
// lets the agent step in. A crowd rebuilt for space has no slots taken, so the others return on
// the next update.
void NavigationSystem::prepare(NavMeshAgent& a) {
    navMesh();
    ensureCrowd();
    if (a.registered_ && a.index_ < 0 && crowd_) enter(a);
}

// Only lists the agent; prepare() or update() gives it a slot.
void NavigationSystem::addAgent(NavMeshAgent& a) {
    if (a.registered_) return;
    a.registered_ = true;
    a.index_ = -1;
    agents_.push_back(&a);
}

void NavigationSystem::removeAgent(NavMeshAgent& a) {
    if (!a.registered_) return;
    leave(a);
    std::erase(agents_, &a);
    a.registered_ = false;
    a.hasPath_ = false;
    a.requestPending_ = false;
}

// Length of the way left, measured along the corners the crowd currently knows. Needs a live crowd
// and a valid `index_`.
float NavigationSystem::cornerDistance(const NavMeshAgent& a) const {
    const dtCrowdAgent* ag = crowd_->getAgent(a.index_);
    if (ag->ncorners == 0) return Vec3::distance(v3(ag->npos), a.target_);
    float d = Vec3::distance(v3(ag->npos), v3(ag->cornerVerts));
    for (int i = 1; i < ag->ncorners; ++i)
        d += Vec3::distance(v3(&ag->cornerVerts[(i - 1) * 3]), v3(&ag->cornerVerts[i * 3]));
    // The corner list may end before the goal; the rest is then added as a straight line, so the
    // result can be shorter than the real way.
    if (!(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END))
        d += Vec3::distance(v3(&ag->cornerVerts[(ag->ncorners - 1) * 3]), a.target_);
    return d;
}

void NavigationSystem::applyParameters(NavMeshAgent& a) {
    // Stop and go.
    if (a.isStopped && !a.stoppedApplied_) {
        dtCrowdAgent* ag = crowd_->getEditableAgent(a.index_);
        crowd_->resetMoveTarget(a.index_);
        dtVset(ag->vel, 0, 0, 0);
        dtVset(ag->dvel, 0, 0, 0);
        dtVset(ag->nvel, 0, 0, 0);
        a.stoppedApplied_ = true;
        a.cornersAt_ = -1;
    } else if (!a.isStopped && a.stoppedApplied_) {
        a.stoppedApplied_ = false;
        if (a.hasPath_ && !a.arrived_) request(a);
    }
    // Braking: never faster than what still lets it stop at the stopping distance.
    // What is left of the path was worked out after the crowd's last move, unless
    // its path was asked anew since.
    float speed = a.speed;
    bool walking = false;
    float room = 0;
    if (a.hasPath_ && !a.arrived_ && !a.isStopped) {
        if (a.cornersAt_ == crowdUpdates_) {
            walking = true;
            room = a.cornersLeft_ - a.stoppingDistance;
        } else if (crowd_->getAgent(a.index_)->targetState == DT_CROWDAGENT_TARGET_VALID) {
            walking = true;
            room = cornerDistance(a) - a.stoppingDistance;
        }
    }
    if (walking && a.autoBraking && a.acceleration > 0)
        speed = std::min(speed, std::max(std::sqrt(2 * a.acceleration * std::max(room, 0.0f)),
                                         std::min(speed, 0.5f)));
    // Near its goal an agent stops keeping its distance from the others, or agents
    // standing beside the goal would hold it off.
    bool spacing = walking && room > 1;
    const NavMeshAgent::Given given{
        speed,  a.radius, a.height, a.acceleration, static_cast<std::int32_t>(a.obstacleAvoidance),
        spacing};
    if (std::memcmp(&given, &a.given_, sizeof given) == 0) return;
    a.given_ = given;
    dtCrowdAgentParams p = paramsOf(a, speed, !spacing);
    crowd_->updateAgentParameters(a.index_, &p);
}

void NavigationSystem::afterLateUpdate() {
    // A pending build still goes on without agents, so that the mesh gets made.
    if (agents_.empty() && !pendingBuild_) return;
    update(Time::deltaTime());
}

void NavigationSystem::update(float dt) {
    if (!navMesh() || agents_.empty()) return;
    ensureCrowd();
    if (!crowd_) return;
    for (size_t i = 0; i < agents_.size(); ++i) {
        NavMeshAgent& a = *agents_[i];
        if (a.index_ < 0 && !enter(a)) continue;
        if (a.updatePosition) {
            // Moved from code since the last frame: take it there.
            Vec3 p = a.transform().position();
            float dx = p.x - a.lastWritten_.x, dz = p.z - a.lastWritten_.z,
                  reach = std::max(a.radius, 0.1f);
            if (dx * dx + dz * dz > reach * reach) {
                leave(a);
                if (!enter(a)) continue;
            }
        }
        applyParameters(a);
    }
    if (dt <= 0) return;
    crowd_->update(dt, nullptr);
    ++crowdUpdates_;
    for (NavMeshAgent* ap : agents_) {
        NavMeshAgent& a = *ap;
        if (a.index_ < 0) continue;
        const dtCrowdAgent* ag = crowd_->getAgent(a.index_);
        Vec3 vel = v3(ag->vel);
        {
            Transform& t = a.transform();
            // A standing agent's object, still where it was put, is left alone:
            // nothing under it needs working out again.
            const Vec3 at = v3(ag->npos) + Vec3{0, a.baseOffset, 0};
            const bool place =
                a.updatePosition && (at != a.lastPlaced_ || t.position() != a.lastWritten_);
            const bool turn = a.updateRotation && vel.x * vel.x + vel.z * vel.z > 0.01f;
            Quat to;
            if (turn)
                to = Quat::rotateTowards(t.rotation(), Quat::lookRotation(Vec3{vel.x, 0, vel.z}),
                                         a.angularSpeed * dt);
            // A walker moves and turns as one change of its object.
            if (place && turn)
                t.setPositionAndRotation(at, to);
            else if (place)
                t.setPosition(at);
            else if (turn)
                t.setRotation(to);
            if (place) {
                a.lastPlaced_ = at;
                a.lastWritten_ = t.position();
            }
        }
        // An agent pushed well off the place it reached walks back to it.
        if (a.hasPath_ && a.arrived_ && !a.isStopped &&
            Vec3::distance(v3(ag->npos), a.target_) > a.stoppingDistance + kReturnSlack) {
            request(a);
            continue;
        }
        // Arrival: what is left of the path is within the stopping distance.
        if (a.hasPath_ && !a.arrived_ && !a.isStopped &&
            ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
            float left = cornerDistance(a);
            if (left <= a.stoppingDistance + kArriveSlack) {
                a.arrived_ = true;
                crowd_->resetMoveTarget(a.index_);
            } else {
                a.cornersLeft_ = left;
                a.cornersAt_ = crowdUpdates_;
            }
        }
    }
}

}  // namespace eng
