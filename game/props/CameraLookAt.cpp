/*
 * Aims at the target's current position each frame; without a target the rotation is left alone.
 */
#include "game/props/CameraLookAt.hpp"

ENG_REGISTER(CameraLookAt)

void CameraLookAt::describe(eng::TypeBuilder<CameraLookAt>& t) {
    t.field("target", &CameraLookAt::target);
}

void CameraLookAt::update() {
    if (target) transform().lookAt(target->transform().position());
}
