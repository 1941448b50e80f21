#pragma once
// A body pushed straight ahead by physics, with the run animation value: its
// velocity is set whole every physics step, so it never builds up.
#include "engine/core/game_object.hpp"

namespace eng {
class Animator;
class Rigidbody;
}  // namespace eng

class CharacterMoveForward : public eng::Component {
    ENG_COMPONENT(CharacterMoveForward)

    eng::Ref<eng::Rigidbody> rb;
    eng::Ref<eng::Animator> animator;
    float speed = 5;  // velocity = facing x speed x 100 x step length

    void start() override;
    void fixedUpdate() override;
};
