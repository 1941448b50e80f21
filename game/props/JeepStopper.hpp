#pragma once
// A vehicle stopper: the first civilian vehicle (a "civilian" carrying a
// route-driving CivilianAI) to reach it is either swapped for its stopped
// model, or braked to a halt, 10 speed every half second, with its wheels
// slowing. A vehicle never reverses: the brakes stop at 0. People walking
// through it are no vehicles and are let by.
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/routine.hpp"

class CivilianAI;

class JeepStopper : public eng::Component {
    ENG_COMPONENT(JeepStopper)

    eng::Ref<eng::GameObject> ReplacementModel;  // the stopped vehicle model
    bool replaceOnStop = false;
    std::vector<eng::Ref<eng::GameObject>> tyres;  // each with AS_rotation; none: the vehicle's own
    bool tyreRotationStop = false;
    float next = 0;
    eng::Ref<CivilianAI> vehicle;  // the one being stopped

    void update() override;
    void onTriggerEnter(eng::Collider& other) override;

  private:
    eng::Routine brake();
};
