#pragma once
// The muzzle flash's light, fading out on scaled time.
#include "engine/core/component.hpp"

namespace eng {
class Light;
}

class MuzzleFlash : public eng::Component {
    ENG_COMPONENT(MuzzleFlash)

    float Speed = 1;  // intensity lost per second

    void awake() override;
    void update() override;

  private:
    eng::Ref<eng::Light> light_;
};
