#pragma once
// The scene's registry of live NPCs. Damage receivers register their
// characters when first active, so bullet time walks these lists and never
// searches the scene. The spawners' timers read `frozen` to hold still too.
#include <vector>

#include "engine/core/component.hpp"
#include "game/npc/CivilianAI.hpp"
#include "game/npc/EnemyAI.hpp"
#include "game/npc/NPCRegistry.hpp"

class NPCPoolManager : public eng::Component, public NPCRegistry {
    ENG_COMPONENT(NPCPoolManager)

    static eng::Ref<NPCPoolManager> instance;

    // Dead NPCs stay in the lists and are skipped.
    std::vector<eng::Ref<EnemyAI>> enemyNPCList;
    std::vector<eng::Ref<CivilianAI>> civilianNPCList;
    bool frozen = false;  // between FreezeAll and UnFreezeAll

    void awake() override;
    void onDestroy() override;
    void RegisterEnemyNPC(eng::GameObject& obj) override;
    void RegisterCivilianNPC(eng::GameObject& obj) override;
    void Flinch(eng::GameObject& npc, eng::Vec3 hitForce, eng::GameObject* hitObject) override;
    bool inBulletTime() const override { return frozen; }
    // The civilians; the level controller's enemy list freezes the enemies.
    void FreezeAll();
    void UnFreezeAll();
};
