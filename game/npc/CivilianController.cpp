/*
 * Polls the level controller for the first shot and from then on reapplies the panic state each
 * frame. Flight needs an agent and a NavController with a target; patrol needs an enabled
 * PatrolBehavior. Both may be on together until the agent stands on the mesh, when the patrol is
 * switched off.
 */
#include "game/npc/CivilianController.hpp"

#include "engine/anim/animator.hpp"
#include "engine/nav/nav_mesh_agent.hpp"
#include "game/level/LevelCalls.hpp"
#include "game/npc/NavController.hpp"
#include "game/npc/PatrolBehavior.hpp"

ENG_REGISTER(CivilianController)

void CivilianController::describe(eng::TypeBuilder<CivilianController>& t) {
    t.field("animator", &CivilianController::animator)
        .field("AnimSpeed", &CivilianController::AnimSpeed)
        .field("agent", &CivilianController::agent)
        .field("navController", &CivilianController::navController)
        .field("patrolBehavior", &CivilianController::patrolBehavior)
        .field("isRun", &CivilianController::isRun)
        .field("panicking", &CivilianController::panicking);
}

void CivilianController::start() {
    if (isRun && animator) animator->speed = AnimSpeed;
}

void CivilianController::update() {
    LevelCalls* calls = LevelCalls::current();
    if (!calls || !calls->FirstFired()) return;
    panicking = true;
    // A civilian with somewhere to run runs there; one without stays put. Until
    // its agent stands on a navigation mesh (a level may have none) it runs
    // its lane instead.
    bool flees = agent && navController && navController->target;
    bool patrols = patrolBehavior && patrolBehavior->enabled();
    if (flees) {
        if (!agent->enabled()) agent->setEnabled(true);
        if (!navController->enabled()) navController->setEnabled(true);
        // The local flag is cleared too, so the speed change below skips a patrol that was just
        // switched off.
        if (patrols && agent->isOnNavMesh()) {
            patrolBehavior->setEnabled(false);
            patrols = false;
        }
    }
    if (patrols) patrolBehavior->patrolWalkSpeed = 2;
    // A civilian with neither flight nor patrol keeps its calm animation, though panicking is set.
    if (animator && (flees || patrols)) {
        animator->setBool("IsRun", true);
        animator->speed = AnimSpeed;
    }
}
