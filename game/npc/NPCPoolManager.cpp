#include "game/npc/NPCPoolManager.hpp"

#include "engine/core/game_object.hpp"

ENG_REGISTER(NPCPoolManager)

eng::Ref<NPCPoolManager> NPCPoolManager::instance;

void NPCPoolManager::describe(eng::TypeBuilder<NPCPoolManager>& t) {
    t.field("enemyNPCList", &NPCPoolManager::enemyNPCList)
        .field("civilianNPCList", &NPCPoolManager::civilianNPCList)
        .op("FreezeAll", &NPCPoolManager::FreezeAll)
        .op("UnFreezeAll", &NPCPoolManager::UnFreezeAll);
}

void NPCPoolManager::awake() {
    instance = this;
    enemyNPCList.clear();
}

void NPCPoolManager::RegisterEnemyNPC(eng::GameObject& obj) {
    enemyNPCList.push_back(obj.getComponent<EnemyAI>());
}

void NPCPoolManager::RegisterCivilianNPC(eng::GameObject& obj) {
    civilianNPCList.push_back(obj.getComponent<CivilianAI>());
}

void NPCPoolManager::FreezeAll() {
    for (auto& c : civilianNPCList)
        if (c) c->Freeze();
}

void NPCPoolManager::UnFreezeAll() {
    for (auto& c : civilianNPCList)
        if (c) c->UnFreeze();
}
