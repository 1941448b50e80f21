/*
 * Registers the three part lists as fields named after them.
 */
#include "game/data/Gunparts.hpp"

void Gunparts::describe(eng::TypeBuilder<Gunparts>& t) {
    t.field("scope", &Gunparts::scope)
        .field("maxine", &Gunparts::maxine)
        .field("grip", &Gunparts::grip);
}
