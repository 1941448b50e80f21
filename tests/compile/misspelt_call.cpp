// Built by the compile.misspelt-call test: as it stands it must compile; with
// MISSPELT=1 a delayed call, with MISSPELT=2 an event entry built in code, names
// an operation the level controller does not have, and must not compile.
#include "engine/core/event_list.hpp"
#include "game/level/GamePlay.hpp"

void scheduleTheEnd(GamePlay& gp, eng::EventList& civilianKilled) {
#if MISSPELT == 1
    gp.invoke(GamePlay::Op::gameovr, 5);
#else
    gp.invoke(GamePlay::Op::gameover, 5);
#endif
#if MISSPELT == 2
    civilianKilled.add(gp, GamePlay::Op::OnCivilianKiled);
#else
    civilianKilled.add(gp, GamePlay::Op::OnCivilianKilled);
#endif
}
