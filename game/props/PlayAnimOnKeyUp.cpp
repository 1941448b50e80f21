/*
 * Each frame looks first for the key release, then for a finished effect; the projectile's own
 * active state is the only memory between frames.
 */
#include "game/props/PlayAnimOnKeyUp.hpp"

#include "engine/input/input.hpp"
#include "engine/render/particle_system.hpp"

ENG_REGISTER(PlayAnimOnKeyUp)

void PlayAnimOnKeyUp::describe(eng::TypeBuilder<PlayAnimOnKeyUp>& t) {
    t.field("mainProjectile", &PlayAnimOnKeyUp::mainProjectile)
        .field("mainParticleSystem", &PlayAnimOnKeyUp::mainParticleSystem);
}

void PlayAnimOnKeyUp::update() {
    if (!mainProjectile) return;
    if (eng::Input::getKeyUp(eng::Key::Space)) {
        mainProjectile->setActive(true);
        if (mainParticleSystem) mainParticleSystem->Play();
        // Leaves the hiding test to a later frame, so an effect just started is not judged yet.
        return;
    }
    // With no particle system set, the projectile hides on the next update without a release.
    if (mainProjectile->activeSelf() && (!mainParticleSystem || !mainParticleSystem->isAlive()))
        mainProjectile->setActive(false);
}
