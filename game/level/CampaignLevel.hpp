#pragma once
// Marks the root of one campaign level's objects (a file under assets/levels/)
// and carries that level's setup beside them. The level controller builds the
// file of the level being played and gathers these when it is created: the one
// numbered n becomes its level n.
#include "engine/core/component.hpp"
#include "game/level/CutsceneManager.hpp"
#include "game/level/Levels.hpp"

class CampaignLevel : public eng::Component {
    ENG_COMPONENT(CampaignLevel)
    int number = 0;  // the campaign level this is, from 1
    Levels setup;    // copied by the level controller; this one is never counted down
    // The camera sequence over this level's targets, shown when it opens afresh:
    // handed to the campaign's CutsceneManager as its entry for this number.
    CutsceneLevel opening;
};
