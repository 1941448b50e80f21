#pragma once
// The level's shared events: a civilian's death, which the level controller
// and the scene's listeners hear.
#include "engine/core/component.hpp"
#include "engine/core/event_list.hpp"

class EventManager : public eng::Component {
    ENG_COMPONENT(EventManager)

    static eng::Ref<EventManager> instance;

    // Listeners bound in the scene, plus those that components add at run time.
    eng::EventList CivilianKilled;

    void awake() override;
};
