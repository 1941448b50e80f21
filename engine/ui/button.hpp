#pragma once
// A push button: a press and release on it, while it is interactable, runs
// `onClick`, the calls bound in the scene file:
//   {"type": "Button", "onClick": [{"target": "Canvas/Menu:MainMenu", "op": "Play"}]}
#include "engine/core/event_list.hpp"
#include "engine/ui/selectable.hpp"

namespace eng::ui {

class Button : public Selectable {
    ENG_COMPONENT(Button)
    EventList onClick;

    void onPointerClick(const PointerData& p) override;
};

}  // namespace eng::ui
