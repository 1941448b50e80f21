#pragma once
// Moves toward the marker tagged "target" at `speed`, always facing it, and
// stops on it.
#include "engine/core/game_object.hpp"

class movertoward : public eng::Component {
    ENG_COMPONENT(movertoward)

    eng::Ref<eng::Transform> target;
    float speed = 2;  // units per second

    void start() override;
    void update() override;
};
