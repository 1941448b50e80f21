#pragma once
// The scene's registry of live NPCs.
//
// Incomplete: only the civilian list and the bullet-time freeze that the
// level controller calls are here; registration by the damage receivers and
// the enemy list come with the spawner and registry issue.
#include <vector>

#include "engine/core/component.hpp"
#include "game/npc/CivilianAI.hpp"

class NPCPoolManager : public eng::Component {
    ENG_COMPONENT(NPCPoolManager)

    static eng::Ref<NPCPoolManager> instance;

    // Dead civilians stay in the list and are skipped.
    std::vector<eng::Ref<CivilianAI>> civilianNPCList;

    void awake() override;
    void FreezeAll();
    void UnFreezeAll();
};
