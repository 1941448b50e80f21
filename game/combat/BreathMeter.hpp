#pragma once
// The breath meter beside the breath button: how much of a held breath is left,
// red while the player is out of breath and the sway runs stronger. Shown only
// while the breath limit is on.
#include "engine/core/component.hpp"
#include "engine/math/color.hpp"

namespace eng::ui {
class Image;
}
class FPSController;

class BreathMeter : public eng::Component {
    ENG_COMPONENT(BreathMeter)

    eng::Ref<FPSController> look;   // the player's look controller; found when not set
    eng::Ref<eng::GameObject> bar;  // the meter's picture, shown while the limit is on
    eng::Ref<eng::ui::Image> fill;  // filled to the breath left
    eng::Color full = eng::Color::white(), spent{0.9f, 0.15f, 0.1f, 1};

    void update() override;
};
