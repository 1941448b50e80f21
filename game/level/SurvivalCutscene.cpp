#include "game/level/SurvivalCutscene.hpp"

ENG_REGISTER(SurvivalCutscene)

void SurvivalCutscene::describe(eng::TypeBuilder<SurvivalCutscene>& t) {
    t.op("StartCutscene", &SurvivalCutscene::StartCutscene);
}

// The sequence player is not built yet (see the header).
void SurvivalCutscene::StartCutscene() {}
