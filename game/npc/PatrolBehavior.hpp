#pragma once
// A walker going from point to point of `walkPoints` by moving its transform,
// waiting a while at each; with `stopOnLastPoint` it stops at the last point
// until it is activated again. "move" follows its walking; "IsRun" it only
// ever clears (the civilian's panic sets it).
#include <vector>

#include "engine/core/game_object.hpp"

namespace eng {
class Animator;
}

enum class PatrolBehaviorState { MovingToNextPatrolPoint = 0, WaitingForNextMove = 1 };
ENG_ENUM(PatrolBehaviorState, "MovingToNextPatrolPoint", "WaitingForNextMove")

class PatrolBehavior : public eng::Component {
    ENG_COMPONENT(PatrolBehavior)

    eng::Ref<eng::Animator> animator;
    std::vector<eng::Ref<eng::Transform>> walkPoints;
    float patrolWalkSpeed = 1;  // units per second
    float delayAtPatrolPointMin = 2;
    float delayAtPatrolPointMax = 5;
    PatrolBehaviorState patrolBehaviorState = PatrolBehaviorState::WaitingForNextMove;
    int patrolPointIndex = -1;
    float timeToWaitBeforeNextMove = -1;
    bool stopOnLastPoint = false;

    void onEnable() override;
    void update() override;

  private:
    void chooseNext();
    void setBool(const char* name, bool on);
    bool warned_ = false;
};
