#pragma once
// A trigger zone of a level: the first allowed collider to enter fires its
// events, switches its objects and, for an `Action` zone, counts as an
// achieved objective; then the zone goes. Several colliders entering in the
// same physics step fire it once. A hold-to-fill interaction (`Interact`)
// fires it the same way when its count runs out.
#include <string>
#include <vector>

#include "engine/core/event_list.hpp"
#include "engine/core/game_object.hpp"

enum class TriggerAction { Default = 0, Cutscene = 1, Action = 2, Interact = 3 };
enum class InteractionType { None = 0, BombPlant = 1, BlowFire = 2 };
ENG_ENUM(TriggerAction, "Default", "Cutscene", "Action", "Interact")
ENG_ENUM(InteractionType, "None", "BombPlant", "BlowFire")

class TriggerEvent : public eng::Component {
    ENG_COMPONENT(TriggerEvent)

    TriggerAction triggerAction = TriggerAction::Default;
    InteractionType interactionType = InteractionType::None;
    std::vector<std::string> allowTriggers;  // tags that set it off; empty = all
    std::vector<eng::Ref<eng::GameObject>> enableObjects;
    std::vector<eng::Ref<eng::GameObject>> disableObjects;
    eng::EventList events;
    int interactCount = 100;
    bool inProgress = false;
    float next = 0;
    float stayTime = 0;  // seconds per interaction step
    eng::Ref<eng::GameObject> interactionFiller;
    bool fired = false;

    void update() override;
    void onTriggerEnter(eng::Collider& other) override;

    void Interact(eng::GameObject& filler);
    void InteractOff();
    void SetStayTime(float t) { stayTime = t; }

  private:
    void switchObjects();
    void setFill(float f);
};
