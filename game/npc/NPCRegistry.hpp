#pragma once
// What a character's damage receiver tells the scene's NPC registry: the
// character joins the registry when first active, and a wounded one flinches.
// DamageManager includes this header, never NPCPoolManager.hpp, so damage
// runs one way into the NPC brains, whose attacks reach back down to it.
//
// NPCRegistry::current() is the scene's NPCPoolManager, or null: callers check it.
#include "engine/math/vec.hpp"

namespace eng {
class GameObject;
}

class NPCRegistry {
  public:
    static NPCRegistry* current();

    virtual void RegisterEnemyNPC(eng::GameObject& obj) = 0;
    virtual void RegisterCivilianNPC(eng::GameObject& obj) = 0;
    // The enemy `npc` was hurt but lives: its brain flinches and, if it was
    // unaware, finds the shooter.
    virtual void Flinch(eng::GameObject& npc, eng::Vec3 hitForce, eng::GameObject* hitObject) = 0;
    // Bullet time holds every NPC still (between FreezeAll and UnFreezeAll).
    virtual bool inBulletTime() const = 0;

  protected:
    ~NPCRegistry() = default;
};
