/*
 * Moves its object in a straight line towards the point given to FlyTo, one step per frame, and
 * schedules its destruction on arrival.
 */
#include "game/npc/EnemyTracer.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"

ENG_REGISTER(EnemyTracer)

void EnemyTracer::describe(eng::TypeBuilder<EnemyTracer>& t) {
    t.field("speed", &EnemyTracer::speed).field("linger", &EnemyTracer::linger);
}

void EnemyTracer::FlyTo(eng::Vec3 target) {
    target_ = target;
    flying_ = true;
    arrived_ = false;
}

void EnemyTracer::update() {
    if (!flying_) return;
    eng::Vec3 p = transform().position();
    eng::Vec3 d = target_ - p;
    float step = speed * eng::Time::deltaTime();
    // At speed 400 and a 0.02 s frame the step is 8, so with 8 units or fewer left it lands
    // exactly on the point instead of overshooting.
    if (d.magnitude() <= step) {
        transform().setPosition(target_);
        flying_ = false;
        arrived_ = true;
        eng::destroy(gameObject(), linger);
        return;
    }
    transform().setPosition(p + d.normalized() * step);
}
