#pragma once
// The intro sequence of a survival level, started by the level controller when
// the level opens with the stored key "Cutscene" present (see CutscenePlayer).
// While its second shot plays, the first two children of that shot's scene
// object move backwards (along their own -Z) at 8 units per second: the pack
// comes running at the camera.
#include "game/level/CutscenePlayer.hpp"

class SurvivalCutscene : public CutscenePlayer {
    ENG_COMPONENT(SurvivalCutscene)

    void update() override;
};
