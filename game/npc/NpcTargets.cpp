/*
 * Picks the closest living character among tagged objects, using the damage receiver to tell who
 * is alive and whose position counts.
 */
#include "game/npc/NpcTargets.hpp"

#include <string_view>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "game/combat/DamageManager.hpp"

namespace npc {

DamageManager* receiverOf(eng::GameObject& obj) {
    if (auto* d = obj.getComponent<DamageManager>()) return d;
    return obj.getComponentInParent<DamageManager>();
}

eng::GameObject* nearestTarget(eng::Vec3 from, float range, std::initializer_list<const char*> tags,
                               bool ignorePlayer) {
    eng::GameObject* best = nullptr;
    // Starting at `range` makes the limit inclusive and leaves the result null when nobody is near
    // enough.
    float bestDist = range;
    for (const char* tag : tags) {
        if (ignorePlayer && std::string_view(tag) == "Player") continue;
        eng::Engine::get().forEachWithTag(tag, [&](eng::GameObject& o) {
            eng::GameObject* who = &o;
            if (DamageManager* d = receiverOf(o)) {
                if (d->dead || d->hp < 1) return;
                // Distance is measured to the receiver's object, which may be a parent of the
                // tagged one. An object without a receiver stands for itself.
                who = &d->gameObject();
            }
            float d = (who->transform().position() - from).magnitude();
            if (d <= bestDist) {
                best = who;
                bestDist = d;
            }
        });
    }
    return best;
}

}  // namespace npc
