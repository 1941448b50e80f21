#pragma once
// The intro sequence of a hunting level, started by the level controller when
// the level opens with the stored key "Cutscene" present.
//
// Incomplete: only the entry point the level controller calls is here. The
// shots, the cutscene camera and the hand-back to the level controller at the
// end come with the cutscenes issue; until then the sequence shows nothing
// and the skip button hands control back.
#include "engine/core/component.hpp"

class HunterCutscene : public eng::Component {
    ENG_COMPONENT(HunterCutscene)

    void StartCutscene();
};
