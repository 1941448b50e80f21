#include "game/npc/CivilianAI.hpp"

ENG_REGISTER(CivilianAI)

void CivilianAI::describe(eng::TypeBuilder<CivilianAI>& t) {
    t.op("Freeze", &CivilianAI::Freeze).op("UnFreeze", &CivilianAI::UnFreeze);
}

// Frozen: no per-frame or physics step until released.
void CivilianAI::Freeze() { setEnabled(false); }
void CivilianAI::UnFreeze() { setEnabled(true); }
