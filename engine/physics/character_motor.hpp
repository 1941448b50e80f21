#pragma once
// Walking and jumping for a CharacterController on the same object, driven by
// input: `inputMoveDirection` (world, length up to 1), `inputJump` (held), and
// `boostMultiplier`, which scales the walking speed. Runs at the physics step.
#include "engine/core/component.hpp"

namespace eng {

class CharacterController;

class CharacterMotor : public Component {
    ENG_COMPONENT(CharacterMotor)

    bool canControl = true;
    float maxSpeed = 6;
    float acceleration = 40;  // on the ground, units per second per second
    float airAcceleration = 15;
    float gravity = 20;
    float maxFallSpeed = 40;
    bool canJump = true;
    float jumpHeight = 1;

    Vec3 inputMoveDirection;
    bool inputJump = false;
    float boostMultiplier = 1;

    // The motor's velocity: actual horizontal motion and the vertical speed.
    Vec3 velocity() const { return velocity_; }
    void setVelocity(Vec3 v) { velocity_ = v; }
    bool isGrounded() const { return grounded_; }
    bool isJumping() const { return jumping_; }
    CharacterController* controller() const;

    void awake() override;
    void fixedUpdate() override;

  private:
    mutable Ref<CharacterController> controller_;
    Vec3 velocity_;
    bool grounded_ = false;
    bool jumping_ = false;
    bool jumpHeld_ = false;
    bool warned_ = false;
};

}  // namespace eng
