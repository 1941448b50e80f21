#pragma once
// A civilian walking its route.
//
// Incomplete: only the bullet-time freeze that the NPC registry applies is
// here; the route, the animation and the rigid-body part of the freeze come
// with the civilians issue.
#include "engine/core/component.hpp"

class CivilianAI : public eng::Component {
    ENG_COMPONENT(CivilianAI)

    void Freeze();
    void UnFreeze();
};
