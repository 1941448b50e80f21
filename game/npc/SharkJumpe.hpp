#pragma once
// The scripted leaping beast of staged scenes: runs forward from the start,
// leaps after `moveForTime` seconds, and when it touches the object named
// "Hunter" takes him (the caught-hunter object shows in his place) and goes
// 4 seconds later.
#include "engine/core/game_object.hpp"
#include "engine/core/routine.hpp"

namespace eng {
class Rigidbody;
}

class SharkJumpe : public eng::Component {
    ENG_COMPONENT(SharkJumpe)

    struct Op {
        static constexpr eng::OpName DestroyAfterJump{"DestroyAfterJump"};
    };

    eng::Ref<eng::Rigidbody> rb;
    bool allowJump = false;
    float moveForTime = 2;
    float angle = 30;
    eng::Quat rot;
    float runSpeed = 12;
    float x = 0;
    eng::Ref<eng::GameObject> hunterBody;

    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onTriggerEnter(eng::Collider& other) override;
    void DestroyAfterJump();

  private:
    eng::Routine jump();
    bool rotSet_ = false;
};
