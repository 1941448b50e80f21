#pragma once
// A civilian (or a civilian vehicle) walking the points of its route with its
// rigid body, turning smoothly toward each point. The NPC registry freezes it
// for bullet time; the freeze holds the whole character: its body, its
// animation and whichever walker moves it (patrol, flight on the mesh).
//
// Without a `waypoint` the character has no route of its own (another walker
// moves it) and this component only carries the freeze. A route with no
// points is a content fault: logged once, and the character stands.
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/math/quat.hpp"

namespace eng {
class Animator;
class NavMeshAgent;
class Rigidbody;
}  // namespace eng

class CivilianAI : public eng::Component {
    ENG_COMPONENT(CivilianAI)

    eng::Ref<eng::Animator> animator;    // bool "move"
    eng::Ref<eng::GameObject> waypoint;  // route: its children in order
    float minDistance = 1;               // arrival radius at a route point
    float speed = 4;                     // velocity = facing x speed x 10 x step length
    bool useYAxis = false;               // face route points in 3D, else level
    bool loop = true;
    eng::Ref<eng::Rigidbody> rb;
    int points = 0;
    int count = 0;                    // index of the next route point
    eng::Ref<eng::Transform> target;  // current route point; none = stopped
    eng::Quat rot;                    // goal rotation
    bool frozen = false;

    void start() override;
    void update() override;
    void fixedUpdate() override;

    void SetTarget();
    // Leaves the route for good (the character flees another way).
    void Stop();
    void Freeze();
    void UnFreeze();

  private:
    void setMove(bool on);
    bool kinematicBeforeFreeze_ = false;
    bool animatorBeforeFreeze_ = false;
    bool enabledBeforeFreeze_ = true;
    std::vector<eng::Ref<eng::Component>> heldWalkers_;  // walkers the freeze switched off
    eng::Ref<eng::NavMeshAgent> agentHeld_;              // the flight the freeze stopped
};
