#pragma once
// Lets the mouse wheel and the gamepad's d-pad (up / down) move the slider on the
// same object, such as the scope's zoom slider: `wheelStep` per wheel notch,
// `padStep` per press. Only while the slider is interactable and active.
//   {"type": "SliderWheel", "wheelStep": 1}
#include "engine/core/component.hpp"

namespace eng {

class SliderWheel : public Component {
    ENG_COMPONENT(SliderWheel)
    float wheelStep = 1;
    float padStep = 1;

    void update() override;
};

}  // namespace eng
