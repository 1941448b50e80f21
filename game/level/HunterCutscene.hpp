#pragma once
// The intro sequence of a hunting level, started by the level controller when
// the level opens with the stored key "Cutscene" present (see CutscenePlayer).
#include "game/level/CutscenePlayer.hpp"

class HunterCutscene : public CutscenePlayer {
    ENG_COMPONENT(HunterCutscene)
};
