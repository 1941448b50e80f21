#pragma once
// Destroys its own object `duration` seconds after it first becomes active.
#include "engine/core/component.hpp"

class DestroyObject : public eng::Component {
    ENG_COMPONENT(DestroyObject)

    float duration = 2;

    void start() override;
};
