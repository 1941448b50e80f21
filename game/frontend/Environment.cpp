/*
 * Registers the members of a look under their own names, so that the type system can reach them by
 * name.
 */
#include "game/frontend/Environment.hpp"

void Environment::describe(eng::TypeBuilder<Environment>& t) {
    t.field("skybox", &Environment::skybox)
        .field("ambientColor", &Environment::ambientColor)
        .field("enableFog", &Environment::enableFog)
        .field("fogColor", &Environment::fogColor)
        .field("terrainTemplate", &Environment::terrainTemplate)
        .field("rimColor", &Environment::rimColor);
}
