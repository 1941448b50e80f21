#pragma once
// Turns its object every frame by `Speed` (Euler degrees about its own axes);
// the vehicle stopper slows wheels with DecreaseSpeedX.
#include "engine/core/component.hpp"
#include "engine/core/last_result.hpp"
#include "engine/math/quat.hpp"
#include "engine/math/vec.hpp"

class AS_rotation : public eng::Component {
    ENG_COMPONENT(AS_rotation)

    eng::Vec3 Speed;  // degrees per frame

    void update() override;
    // Lowers Speed.x by `value` while it is above 0, else sets it to 0 (a
    // step that takes it below 0 leaves it there until the next call).
    void DecreaseSpeedX(float value);

  private:
    eng::LastResult<eng::Vec3, eng::Quat> turn_;  // a frame's turn, from Speed
};
