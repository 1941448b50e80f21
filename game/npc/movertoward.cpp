/*
 * Looks its marker up once at start, then steps toward the marker's current position each frame;
 * without a marker it stays put.
 */
#include "game/npc/movertoward.hpp"

#include "engine/core/time.hpp"
#include "game/npc/MoverHelpers.hpp"

ENG_REGISTER(movertoward)

void movertoward::describe(eng::TypeBuilder<movertoward>& t) {
    t.field("target", &movertoward::target).field("speed", &movertoward::speed);
}

void movertoward::start() { target = movers::markerTagged(*this, "target"); }

void movertoward::update() {
    if (target) movers::stepToward(transform(), target->position(), speed * eng::Time::deltaTime());
}
