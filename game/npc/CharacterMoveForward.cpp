/*
 * Drives the body forward from the physics step; start looks up the body and the animator,
 * replacing references set before.
 */
#include "game/npc/CharacterMoveForward.hpp"

#include "engine/anim/animator.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/rigidbody.hpp"

ENG_REGISTER(CharacterMoveForward)

void CharacterMoveForward::describe(eng::TypeBuilder<CharacterMoveForward>& t) {
    t.field("rb", &CharacterMoveForward::rb)
        .field("animator", &CharacterMoveForward::animator)
        .field("speed", &CharacterMoveForward::speed);
}

void CharacterMoveForward::start() {
    rb = getComponent<eng::Rigidbody>();
    animator = getComponentInChildren<eng::Animator>();
    if (!rb) eng::logContent(*this, "no rigid body to push; it stands");
}

void CharacterMoveForward::fixedUpdate() {
    if (animator) animator->setFloat("movementX", 2);
    // With speed 5 and a step of 0.02 s this gives 5 x 100 x 0.02 = 10 units per second; a longer
    // step gives a faster body.
    if (rb) rb->setVelocity(transform().forward() * (speed * 100 * eng::Time::fixedDeltaTime()));
}
