/*
 * Runs a beast forward by its facing and bends that facing to make the leap. The jump() routine
 * steps the pitch x through time, update() eases the rotation toward it, and fixedUpdate() turns
 * the result into velocity. Touching the hunter swaps him for hunterBody and schedules the beast's
 * own removal.
 */
#include "game/npc/SharkJumpe.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"

ENG_REGISTER(SharkJumpe)

void SharkJumpe::describe(eng::TypeBuilder<SharkJumpe>& t) {
    t.field("allowJump", &SharkJumpe::allowJump)
        .field("moveForTime", &SharkJumpe::moveForTime)
        .field("angle", &SharkJumpe::angle)
        .field("x", &SharkJumpe::x)
        .field("hunterBody", &SharkJumpe::hunterBody)
        .op(Op::DestroyAfterJump, &SharkJumpe::DestroyAfterJump);
}

void SharkJumpe::start() {
    rb = getComponent<eng::Rigidbody>();
    startRoutine(jump());
}

eng::Routine SharkJumpe::jump() {
    // With angle 30, the pitch goal is -30 for 0.6 s, then 10 for 0.2 s, then 30 from there on,
    // while runSpeed goes from 12 to 24.
    co_await eng::WaitForSeconds{moveForTime};
    allowJump = true;
    runSpeed *= 2;
    x = -angle;
    co_await eng::WaitForSeconds{0.6f};
    x = 10;
    co_await eng::WaitForSeconds{0.2f};
    x = angle;
}

void SharkJumpe::update() {
    if (allowJump) {
        eng::Vec3 e = transform().eulerAngles();
        // Yaw and roll are read back each frame, so the leap changes the pitch goal alone.
        rot = eng::Quat::euler(x, e.y, e.z);
        rotSet_ = true;
    }
    // Before the leap there is no goal to turn to.
    if (rotSet_)
        transform().setRotation(eng::Quat::lerp(transform().rotation(), rot,
                                                std::min(1.0f, eng::Time::deltaTime() * 4)));
}

void SharkJumpe::fixedUpdate() {
    if (rb) rb->setVelocity(transform().forward() * (runSpeed * 30 * eng::Time::fixedDeltaTime()));
}

void SharkJumpe::onTriggerEnter(eng::Collider& other) {
    eng::GameObject& o = other.gameObject();
    if (o.name != "Hunter") return;
    eng::destroy(o);
    if (hunterBody) hunterBody->setActive(true);
    invoke(Op::DestroyAfterJump, 4);
}

void SharkJumpe::DestroyAfterJump() { eng::destroy(gameObject()); }
