#pragma once
// The level's shared events.
//
// Incomplete: only the civilian-killed event is here; the interaction zones
// and level props come with the level props issue.
#include "engine/core/component.hpp"
#include "engine/core/event_list.hpp"

class EventManager : public eng::Component {
    ENG_COMPONENT(EventManager)

    static eng::Ref<EventManager> instance;

    // Listeners bound in the scene, plus those that components add at run time.
    eng::EventList CivilianKilled;

    void awake() override;
};
