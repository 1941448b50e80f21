/*
 * A delayed call raises a flag, and update() turns the object while it is set. The step ignores
 * frame time: 5 degrees a frame is 300 degrees a second at 60 frames.
 */
#include "game/props/rotate.hpp"

#include "engine/core/transform.hpp"

ENG_REGISTER(rotate)

void rotate::describe(eng::TypeBuilder<rotate>& t) {
    t.field("speed", &rotate::speed)
        .field("StartRotate", &rotate::StartRotate)
        .op(Op::BeginRotate, &rotate::BeginRotate);
}

void rotate::onEnable() {
    // Drops a call still waiting from an earlier activation, so only one is pending.
    cancelInvoke(Op::BeginRotate);
    invoke(Op::BeginRotate, 1);
}

void rotate::update() {
    if (StartRotate) transform().rotate(eng::Vec3{0, 0, 1}, speed);
}
