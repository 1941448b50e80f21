#pragma once
// The wind in the scope, in levels with wind: an arrow for where it blows as
// seen along the view (up: away from the shooter, right: to the right), its
// strength, and how far it carries a shot at the range readout's distance, the
// same drift the bullet's flight takes. Hidden in still air.
#include "engine/core/component.hpp"

namespace eng {
class Camera;
namespace ui {
class Text;
}
}  // namespace eng
class RangeReadout;

class WindIndicator : public eng::Component {
    ENG_COMPONENT(WindIndicator)

    eng::Ref<eng::Camera> view;  // the main camera when not set
    eng::Ref<RangeReadout> range;
    eng::Ref<eng::GameObject> shown;  // the indicator's pictures, hidden in still air
    eng::Ref<eng::ui::Text> arrow;
    eng::Ref<eng::ui::Text> strength;
    eng::Ref<eng::ui::Text> drift;
    float muzzleSpeed = 0;  // units a second; 0: that of a bullet as made

    // The drift sideways on the screen at the last reading, units (right > 0).
    float sideways = 0;

    void update() override;

    // The arrow of a wind seen from a view looking along `forward`.
    static const char* Arrow(eng::Vec3 wind, eng::Vec3 forward);
};
