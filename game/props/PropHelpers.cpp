/*
 * Both helpers search upward from the collider's object, so a limb answers for its whole character
 * and a child collider for its whole bullet.
 */
#include "game/props/PropHelpers.hpp"

#include "engine/physics/collider.hpp"
#include "game/combat/AS_Bullet.hpp"
#include "game/combat/DamageManager.hpp"

namespace props {
eng::GameObject& characterOf(eng::Collider& c) {
    eng::GameObject& own = c.gameObject();
    if (auto* d = own.getComponentInParent<DamageManager>()) return d->gameObject();
    return own;
}

bool isBullet(eng::Collider& c) {
    return c.gameObject().getComponentInParent<AS_Bullet>() != nullptr;
}
}  // namespace props
