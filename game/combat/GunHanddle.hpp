#pragma once
// The gun switcher on the player object: owns the guns under the player, keeps
// one of them in hand and forwards every command to it.
#include <vector>

#include "engine/core/component.hpp"
#include "engine/math/vec.hpp"

namespace eng {
class Camera;
}
class Gun;

class GunHanddle : public eng::Component {
    ENG_COMPONENT(GunHanddle)

    eng::Ref<eng::Camera> FPScamera;
    std::vector<eng::Ref<Gun>> Guns;
    int GunIndex = 0;
    eng::Ref<Gun> CurrentGun;

    void start() override;

    void Shoot();
    void Reload();
    void Zoom();
    void ZoomToggle();
    void ZoomAdjust(int delta);
    void OffsetAdjust(eng::Vec2 delta);
    void SwitchGun(int index);
    void SwitchGun();  // the next gun, round to the first after the last
    void HoldBreath(int noiseMult);
};
