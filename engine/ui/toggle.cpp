/*
 * Stores the switch state, reports changes against the last known state, and shows or hides the
 * mark through its alpha.
 */
#include "engine/ui/toggle.hpp"

namespace eng::ui {

ENG_REGISTER(Toggle)

void Toggle::describe(TypeBuilder<Toggle>& t) {
    t.base<Selectable>()
        .field("isOn", &Toggle::isOn)
        .field("graphic", &Toggle::checkmark)
        .field("onValueChanged", &Toggle::onValueChanged)
        .op("SetIsOn", &Toggle::SetIsOn);
}

void Toggle::setIsOn(bool on) {
    isOn = on;
    if (known_ && *known_ == on) return;
    // With no known state yet, the assignment only sets the starting point and no event runs.
    bool first = !known_;
    known_ = on;
    if (!first) onValueChanged.invoke();
}

void Toggle::refreshLook() {
    if (!known_)
        known_ = isOn;  // the scene's setting is not a change
    else if (*known_ != isOn)
        setIsOn(isOn);
    Selectable::refreshLook();
    if (Graphic* g = checkmark.get()) g->setAlpha(isOn ? 1.0f : 0.0f);
}

void Toggle::onPointerClick(const PointerData&) {
    if (!isInteractable()) return;
    // Makes a click before the first layout count as a change.
    if (!known_) known_ = isOn;
    setIsOn(!isOn);
}

}  // namespace eng::ui
