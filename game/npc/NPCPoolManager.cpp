#include "game/npc/NPCPoolManager.hpp"

ENG_REGISTER(NPCPoolManager)

eng::Ref<NPCPoolManager> NPCPoolManager::instance;

void NPCPoolManager::describe(eng::TypeBuilder<NPCPoolManager>& t) {
    t.field("civilianNPCList", &NPCPoolManager::civilianNPCList)
        .op("FreezeAll", &NPCPoolManager::FreezeAll)
        .op("UnFreezeAll", &NPCPoolManager::UnFreezeAll);
}

void NPCPoolManager::awake() { instance = this; }

void NPCPoolManager::FreezeAll() {
    for (auto& c : civilianNPCList)
        if (c) c->Freeze();
}

void NPCPoolManager::UnFreezeAll() {
    for (auto& c : civilianNPCList)
        if (c) c->UnFreeze();
}
