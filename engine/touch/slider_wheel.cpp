#include "engine/touch/slider_wheel.hpp"

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/slider.hpp"

namespace eng {

ENG_REGISTER(SliderWheel)

void SliderWheel::describe(TypeBuilder<SliderWheel>& t) {
    t.field("wheelStep", &SliderWheel::wheelStep).field("padStep", &SliderWheel::padStep);
}

void SliderWheel::update() {
    // Most frames turn no wheel: the slider is looked up only for a step.
    float d = Input::mouseScrollDelta().y * wheelStep;
    if (Input::getGamepadButtonDown(GamepadButton::DpadUp)) d += padStep;
    if (Input::getGamepadButtonDown(GamepadButton::DpadDown)) d -= padStep;
    if (d == 0 || !std::isfinite(d)) return;
    auto* s = getComponent<ui::Slider>();
    if (s && s->isInteractable()) s->setValue(s->value + d);
}

}  // namespace eng
