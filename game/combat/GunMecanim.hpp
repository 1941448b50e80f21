#pragma once
// The game's gun: runs the fire cycle against the model's animation state
// machine. The machine has a shot state entered by the trigger "Shoot", a bolt
// state named `BoltPose` entered by "Bolt" and a reload state named
// `ReloadPose` entered by "Reload"; the cycle waits on their normalized time.
// When first active it shows the scope model of the equipped gun's zoom upgrade.
#include "game/combat/Gun.hpp"

namespace eng {
class Animator;
}

class GunMecanim : public Gun {
    ENG_COMPONENT(GunMecanim)

    eng::Ref<eng::Animator> animator;

    void start() override;

    void UpdateGun() override;
    void ShootAnimation() override;
    void UpdateScope();

  private:
    void stepFireCycle(eng::Animator& anim);
};
