/*
 * Lowers the light's intensity a little each frame until it reaches zero.
 */
#include "game/combat/MuzzleFlash.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/render/light.hpp"

ENG_REGISTER(MuzzleFlash)

void MuzzleFlash::describe(eng::TypeBuilder<MuzzleFlash>& t) {
    t.field("Speed", &MuzzleFlash::Speed);
}

void MuzzleFlash::awake() { light_ = getComponent<eng::Light>(); }

void MuzzleFlash::update() {
    if (!light_ || light_->intensity <= 0) return;
    light_->intensity -= Speed * eng::Time::deltaTime();
    // The cut also catches a step that overshoots: 0.06 less 0.02 gives 0.04, which becomes 0.
    if (light_->intensity < 0.05f) light_->intensity = 0;
}
