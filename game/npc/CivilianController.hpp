#pragma once
// Calm until the player's first shot, then panic for the rest of the level:
// the flight on the navigation mesh starts (when the civilian has one), and
// a patrolling walker runs (patrol speed 2, "IsRun", faster animation).
//
// A civilian that flees on the mesh leaves its patrol: two walkers moving one
// body would drag it back to its route. One with neither a flight target nor
// a patrol stays where it stands.
#include "engine/core/game_object.hpp"

namespace eng {
class Animator;
class NavMeshAgent;
}  // namespace eng
class NavController;
class PatrolBehavior;

class CivilianController : public eng::Component {
    ENG_COMPONENT(CivilianController)

    eng::Ref<eng::Animator> animator;
    float AnimSpeed = 2;  // animation playback speed in panic
    eng::Ref<eng::NavMeshAgent> agent;
    eng::Ref<NavController> navController;
    eng::Ref<PatrolBehavior> patrolBehavior;
    bool isRun = false;  // start with the panic playback speed
    bool panicking = false;

    void start() override;
    void update() override;
};
