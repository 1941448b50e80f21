#pragma once
// The range readout in the scope: the distance to what the crosshair rests on,
// from a ray along the view that meets what a bullet would strike (not the
// player, trigger zones, water or bullets). "---" when nothing solid lies within reach.
#include "engine/core/component.hpp"

namespace eng {
class Camera;
namespace ui {
class Text;
}
}  // namespace eng

class RangeReadout : public eng::Component {
    ENG_COMPONENT(RangeReadout)

    eng::Ref<eng::Camera> view;  // the main camera when not set
    eng::Ref<eng::ui::Text> text;
    float maxRange = 1500;
    float distance = -1;  // the last reading, -1 for none

    void update() override;

    // The distance along the ray to the first solid thing that is not part of
    // the player, or -1.
    static float Measure(eng::Vec3 from, eng::Vec3 dir, float maxRange);
    // "184 m"; "---" for no reading.
    static std::string Shown(float distance);
};
