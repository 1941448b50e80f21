/*
 * Swaps the level's wind into the shared AS_Environment on enable and puts the saved one back on
 * disable.
 */
#include "game/combat/LevelWind.hpp"

#include "game/combat/AS_Environment.hpp"

ENG_REGISTER(LevelWind)

void LevelWind::describe(eng::TypeBuilder<LevelWind>& t) {
    t.field("WindSpeed", &LevelWind::WindSpeed);
}

void LevelWind::onEnable() {
    AS_Environment* env = AS_Environment::instance.get();
    if (!env) return;
    sceneWind_ = env->WindSpeed;
    env->WindSpeed = WindSpeed;
    applied_ = true;
}

void LevelWind::onDisable() {
    // Without an environment at enable, no wind was saved to restore.
    if (!applied_) return;
    applied_ = false;
    if (AS_Environment* env = AS_Environment::instance.get()) env->WindSpeed = sceneWind_;
}
