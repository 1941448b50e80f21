/*
 * Steers the navigation agent found on enable toward a target that may move, comparing the two
 * positions on each update. It also reveals the load of objects it touches.
 */
#include "game/npc/NavController.hpp"

#include "engine/nav/nav_mesh_agent.hpp"
#include "engine/physics/collider.hpp"

ENG_REGISTER(NavController)

void NavController::describe(eng::TypeBuilder<NavController>& t) {
    t.field("target", &NavController::target)
        .field("destination", &NavController::destination)
        .field("agent", &NavController::agent);
}

void NavController::onEnable() {
    agent = getComponent<eng::NavMeshAgent>();
    if (agent) destination = agent->destination();
}

void NavController::update() {
    if (!agent) return;
    if (!target) {
        if (!warned_) eng::logContent(*this, "no target to walk to; it stands");
        warned_ = true;
        return;
    }
    if (!agent->enabled()) agent->setEnabled(true);
    if (!agent->isOnNavMesh()) return;  // not yet taken onto a mesh, or the level has none
    eng::Vec3 goal = target->position();
    // A new path is requested only when the target is over 1 unit from the agent's destination or
    // no path exists. A refused request leaves `destination` unchanged and is tried again next
    // update.
    if (eng::Vec3::distance(agent->destination(), goal) > 1 || !agent->hasPath()) {
        if (agent->setDestination(goal)) destination = goal;
    }
}

void NavController::onTriggerEnter(eng::Collider& other) {
    eng::GameObject& obj = other.gameObject();
    if (!obj.compareTag("drop") || obj.transform().childCount() == 0) return;
    obj.transform().child(0)->gameObject().setActive(true);
}
