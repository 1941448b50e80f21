/*
 * Queues a single Switch from start(), which then sets both lists of objects in one go, skipping
 * empty or destroyed entries.
 */
#include "game/props/EnableDisableAfterSeconds.hpp"

ENG_REGISTER(EnableDisableAfterSeconds)

void EnableDisableAfterSeconds::describe(eng::TypeBuilder<EnableDisableAfterSeconds>& t) {
    t.field("time", &EnableDisableAfterSeconds::time)
        .field("enableObjects", &EnableDisableAfterSeconds::enableObjects)
        .field("disableObjects", &EnableDisableAfterSeconds::disableObjects)
        .op(Op::Switch, &EnableDisableAfterSeconds::Switch);
}

void EnableDisableAfterSeconds::start() { invoke(Op::Switch, time); }

void EnableDisableAfterSeconds::Switch() {
    for (auto& o : enableObjects)
        if (o) o->setActive(true);
    // Disabling comes second, so an object in both lists ends up inactive.
    for (auto& o : disableObjects)
        if (o) o->setActive(false);
}
