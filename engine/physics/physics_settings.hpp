#pragma once
// Scene-wide physics settings, authored on any object of a scene. Applied when the
// object becomes active.
#include "engine/core/component.hpp"

namespace eng {

class PhysicsSettings : public Component {
    ENG_COMPONENT(PhysicsSettings)

    Vec3 gravity{0, -9.81f, 0};

    void awake() override;
    void Apply();
};

}  // namespace eng
