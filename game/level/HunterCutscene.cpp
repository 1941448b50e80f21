#include "game/level/HunterCutscene.hpp"

ENG_REGISTER(HunterCutscene)

void HunterCutscene::describe(eng::TypeBuilder<HunterCutscene>& t) {
    t.op("StartCutscene", &HunterCutscene::StartCutscene);
}

// The sequence player is not built yet (see the header).
void HunterCutscene::StartCutscene() {}
