/*
 * Each update composes the turn from Speed onto the local rotation, unscaled by frame time.
 */
#include "game/combat/AS_rotation.hpp"

#include "engine/core/transform.hpp"

ENG_REGISTER(AS_rotation)

void AS_rotation::describe(eng::TypeBuilder<AS_rotation>& t) {
    t.field("Speed", &AS_rotation::Speed).op("DecreaseSpeedX", &AS_rotation::DecreaseSpeedX);
}

void AS_rotation::update() {
    eng::Transform& t = transform();
    // Multiplied on the left, the turn would follow the parent's axes.
    t.setLocalRotation(t.localRotation() *
                       turn_(Speed, [](eng::Vec3 e) { return eng::Quat::euler(e); }));
}

void AS_rotation::DecreaseSpeedX(float value) {
    // From 3, steps of 2 give 1, -1, then 0.
    if (Speed.x > 0)
        Speed.x -= value;
    else
        Speed.x = 0;
}
