/*
 * Each frame picks one gait and takes one step toward a marker looked up once at start. The
 * delayed call only raises `walking`; a shot overrides it, so firing before the 15 seconds are up
 * starts the run at once.
 */
#include "game/npc/idletorun.hpp"

#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/time.hpp"
#include "game/level/LevelCalls.hpp"
#include "game/npc/MoverHelpers.hpp"

ENG_REGISTER(idletorun)

void idletorun::describe(eng::TypeBuilder<idletorun>& t) {
    t.field("target", &idletorun::target)
        .field("speed", &idletorun::speed)
        .field("walkspeed", &idletorun::walkspeed)
        .field("walking", &idletorun::walking)
        .op(Op::walk, &idletorun::walk);
}

void idletorun::start() {
    target = movers::markerTagged(*this, "target");
    invoke(Op::walk, 15);
}

void idletorun::walk() { walking = true; }

void idletorun::update() {
    if (!target) return;
    LevelCalls* calls = LevelCalls::current();
    bool run = calls && calls->FirstFired();
    if (!run && !walking) return;
    if (auto* a = getComponent<eng::Animator>()) {
        // Both flags are written together from `run`, so the animator never holds walk and run at
        // once.
        a->setBool("Iswalk", !run);
        a->setBool("IsRun", run);
    }
    movers::stepToward(transform(), target->position(),
                       (run ? speed : walkspeed) * eng::Time::deltaTime());
}
