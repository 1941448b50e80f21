/*
 * Throws a dead body once and later takes it out of the world. Push just stores the impulse, and
 * the next fixedUpdate applies it, while the Fall routine begun in start counts down on its own,
 * then freezes, sinks and destroys the object.
 */
#include "game/combat/EnemyDeath.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/rigidbody.hpp"

ENG_REGISTER(EnemyDeath)

void EnemyDeath::describe(eng::TypeBuilder<EnemyDeath>& t) {
    t.field("fallAfterSec", &EnemyDeath::fallAfterSec).field("sinkDepth", &EnemyDeath::sinkDepth);
}

void EnemyDeath::start() { startRoutine(Fall()); }

void EnemyDeath::Push(eng::Vec3 impulse, eng::Vec3 at) {
    impulse_ = impulse;
    at_ = at;
    pushPending_ = true;
}

void EnemyDeath::fixedUpdate() {
    if (!pushPending_) return;
    pushPending_ = false;
    if (auto* rb = getComponentInChildren<eng::Rigidbody>())
        rb->addForceAtPosition(impulse_, at_, eng::ForceMode::Impulse);
}

eng::Routine EnemyDeath::Fall() {
    co_await eng::WaitForSeconds{fallAfterSec};
    // Kinematic first, so that gravity and contacts with the ground no longer fight the downward
    // steps below.
    if (auto* rb = getComponentInChildren<eng::Rigidbody>()) rb->setKinematic(true);
    float sunk = 0;
    for (int i = 0; i < 10000 && sunk < sinkDepth; ++i) {
        co_await eng::WaitForSeconds{0.01f};
        float step = eng::Time::deltaTime();
        transform().translate({0, -step, 0}, eng::Space::World);
        sunk += step;
    }
    eng::destroy(gameObject());
}
