/*
 * Turns held input into a velocity at each physics step and passes the resulting displacement to
 * CharacterController::move(). The horizontal motion actually achieved is read back as the start
 * of the next step, so speed lost against a wall has to be built up again.
 */
#include "engine/physics/character_motor.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/character_controller.hpp"
#include "engine/platform/log.hpp"

namespace eng {

ENG_REGISTER(CharacterMotor)

void CharacterMotor::describe(TypeBuilder<CharacterMotor>& t) {
    t.field("canControl", &CharacterMotor::canControl)
        .field("maxSpeed", &CharacterMotor::maxSpeed)
        .field("acceleration", &CharacterMotor::acceleration)
        .field("airAcceleration", &CharacterMotor::airAcceleration)
        .field("gravity", &CharacterMotor::gravity)
        .field("maxFallSpeed", &CharacterMotor::maxFallSpeed)
        .field("canJump", &CharacterMotor::canJump)
        .field("jumpHeight", &CharacterMotor::jumpHeight)
        .field("inputMoveDirection", &CharacterMotor::inputMoveDirection)
        .field("inputJump", &CharacterMotor::inputJump)
        .field("boostMultiplier", &CharacterMotor::boostMultiplier);
}

CharacterController* CharacterMotor::controller() const {
    if (!controller_) controller_ = getComponent<CharacterController>();
    return controller_.get();
}

void CharacterMotor::awake() { controller(); }

void CharacterMotor::fixedUpdate() {
    CharacterController* cc = controller();
    if (!cc) {
        if (!warned_)
            logWarning("CharacterMotor on '" + gameObject().name +
                       "' has no CharacterController to move");
        warned_ = true;
        return;
    }
    float dt = Time::deltaTime();
    if (dt <= 0) return;

    Vec3 want = canControl ? Vec3{inputMoveDirection.x, 0, inputMoveDirection.z} : Vec3{};
    // Clamping the length stops diagonal input from being faster, while half input still gives
    // half speed.
    want = Vec3::clampMagnitude(want, 1) * (maxSpeed * std::max(boostMultiplier, 0.0f));
    Vec3 flat{velocity_.x, 0, velocity_.z};
    // A boost below 1 lowers the target speed but not the acceleration.
    float accel = (grounded_ ? acceleration : airAcceleration) * std::max(boostMultiplier, 1.0f);
    flat = Vec3::moveTowards(flat, want, accel * dt);

    float vy = velocity_.y;
    if (grounded_ && vy < 0) vy = 0;
    bool jumpNow = canControl && canJump && inputJump && !jumpHeld_ && grounded_;
    // Recorded in the air as well, so a button held through landing does not jump again until it
    // is released.
    jumpHeld_ = inputJump;
    if (jumpNow) {
        // Launch speed that just reaches the height: gravity 20 and height 1 give about 6.32.
        vy = std::sqrt(2 * std::max(gravity, 0.0f) * std::max(jumpHeight, 0.0f));
        jumping_ = true;
    }
    // Applied even on the ground, since move() needs downward motion to report the floor.
    vy = std::max(vy - gravity * dt, -maxFallSpeed);

    int flags = cc->move((flat + Vec3::up() * vy) * dt);
    grounded_ = (flags & kCollidedBelow) != 0;
    if (grounded_ && vy <= 0) jumping_ = false;
    if ((flags & kCollidedAbove) && vy > 0) vy = 0;
    Vec3 actual = cc->velocity();
    // Keeps the computed vertical speed, so being lifted by a step does not become upward
    // velocity.
    velocity_ = {actual.x, grounded_ && vy < 0 ? 0.0f : vy, actual.z};
}

}  // namespace eng
