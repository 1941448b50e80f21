#pragma once
// A set piece fired from the keyboard: releasing Space shows the projectile
// and plays its effect; it hides again once the effect has died out.
#include "engine/core/game_object.hpp"

namespace eng {
class ParticleSystem;
}

class PlayAnimOnKeyUp : public eng::Component {
    ENG_COMPONENT(PlayAnimOnKeyUp)

    eng::Ref<eng::GameObject> mainProjectile;
    eng::Ref<eng::ParticleSystem> mainParticleSystem;

    void update() override;
};
