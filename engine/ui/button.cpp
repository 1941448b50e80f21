/*
 * Runs the bound calls on a pointer click, if the button is interactable then.
 */
#include "engine/ui/button.hpp"

namespace eng::ui {

ENG_REGISTER(Button)

void Button::describe(TypeBuilder<Button>& t) {
    t.base<Selectable>().field("onClick", &Button::onClick);
}

void Button::onPointerClick(const PointerData&) {
    if (isInteractable()) onClick.invoke();
}

}  // namespace eng::ui
