#pragma once
// An extra that idles, sets off walking to the marker tagged "target" 15 s
// after it first becomes active, and runs there once the player has fired.
// It stops on the marker. One delayed start, not one per frame: walking and
// running never add up.
#include "engine/core/game_object.hpp"

class idletorun : public eng::Component {
    ENG_COMPONENT(idletorun)

    struct Op {
        static constexpr eng::OpName walk{"walk"};
    };

    eng::Ref<eng::Transform> target;
    float speed = 4;      // run, units per second
    float walkspeed = 1;  // walk, units per second
    bool walking = false;

    void start() override;
    void update() override;
    void walk();
};
