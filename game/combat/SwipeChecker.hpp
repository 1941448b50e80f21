#pragma once
// Raises `onSwipeEvent` on the player's first touch (the first left click on a
// desktop); the level binds it to its first-play hints. It fires once in the
// component's life.
#include "engine/core/component.hpp"
#include "engine/core/event_list.hpp"

class SwipeChecker : public eng::Component {
    ENG_COMPONENT(SwipeChecker)

    eng::EventList onSwipeEvent;
    bool pressed = false;

    void update() override;
};
