/*
 * Publishes the scene's wind through a static reference; the last component to wake holds it.
 */
#include "game/combat/AS_Environment.hpp"

ENG_REGISTER(AS_Environment)

eng::Ref<AS_Environment> AS_Environment::instance;

void AS_Environment::describe(eng::TypeBuilder<AS_Environment>& t) {
    t.field("WindSpeed", &AS_Environment::WindSpeed);
}

void AS_Environment::awake() { instance = this; }
