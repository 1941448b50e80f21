#pragma once
// Bound in a scene (an animation event, a control): hurts the player heavily.
#include "engine/core/component.hpp"

class HurtPlayer : public eng::Component {
    ENG_COMPONENT(HurtPlayer)

    void Damage();
};
