/*
 * Schedules the removal once, at start, with the `duration` held at that moment.
 */
#include "game/props/DestroyObject.hpp"

#include "engine/core/engine.hpp"

ENG_REGISTER(DestroyObject)

void DestroyObject::describe(eng::TypeBuilder<DestroyObject>& t) {
    t.field("duration", &DestroyObject::duration);
}

void DestroyObject::start() { eng::destroy(gameObject(), duration); }
