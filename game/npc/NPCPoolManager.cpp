/*
 * Keeps the scene's NPC lists and makes itself reachable as the current registry from awake until
 * onDestroy. Registration sorts characters by their brain component, and freezing walks the
 * civilian list.
 */
#include "game/npc/NPCPoolManager.hpp"

#include "engine/core/game_object.hpp"

ENG_REGISTER(NPCPoolManager)

eng::Ref<NPCPoolManager> NPCPoolManager::instance;

NPCRegistry* NPCRegistry::current() { return NPCPoolManager::instance.get(); }

void NPCPoolManager::Flinch(eng::GameObject& npc, eng::Vec3 hitForce, eng::GameObject* hitObject) {
    // A character without an EnemyAI, such as a civilian, ignores the hit here.
    if (auto* ai = npc.getComponent<EnemyAI>()) ai->Flinch(hitForce, hitObject);
}

void NPCPoolManager::describe(eng::TypeBuilder<NPCPoolManager>& t) {
    t.field("enemyNPCList", &NPCPoolManager::enemyNPCList)
        .field("civilianNPCList", &NPCPoolManager::civilianNPCList)
        .field("frozen", &NPCPoolManager::frozen)
        .op("FreezeAll", &NPCPoolManager::FreezeAll)
        .op("UnFreezeAll", &NPCPoolManager::UnFreezeAll);
}

void NPCPoolManager::awake() {
    instance = this;
    enemyNPCList.clear();
}

void NPCPoolManager::onDestroy() {
    enemyNPCList.clear();
    civilianNPCList.clear();
    // Another manager may have taken over the instance in its own awake; the check keeps this one
    // from clearing it.
    if (instance.get() == this) instance = nullptr;
}

void NPCPoolManager::RegisterEnemyNPC(eng::GameObject& obj) {
    // Objects lacking the component are silently left out, so the list holds no entry that was
    // empty from the start.
    if (auto* ai = obj.getComponent<EnemyAI>()) enemyNPCList.push_back(ai);
}

void NPCPoolManager::RegisterCivilianNPC(eng::GameObject& obj) {
    if (auto* ai = obj.getComponent<CivilianAI>()) civilianNPCList.push_back(ai);
}

void NPCPoolManager::FreezeAll() {
    frozen = true;
    // References to destroyed civilians turn null but keep their place, hence the test on each
    // entry.
    for (auto& c : civilianNPCList)
        if (c) c->Freeze();
}

void NPCPoolManager::UnFreezeAll() {
    frozen = false;
    for (auto& c : civilianNPCList)
        if (c) c->UnFreeze();
}
