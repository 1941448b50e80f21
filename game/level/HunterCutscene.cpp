/*
 * Registers a component that adds no fields or behaviour of its own to CutscenePlayer.
 */
#include "game/level/HunterCutscene.hpp"

ENG_REGISTER(HunterCutscene)

void HunterCutscene::describe(eng::TypeBuilder<HunterCutscene>& t) { t.base<CutscenePlayer>(); }
