/*
 * Copies authored gravity and the ignored layer pairs into the shared PhysicsSystem, once when the
 * object awakes and again on each Apply. Bad pairs are logged and dropped, and the good ones go
 * over in one call.
 */
#include "engine/physics/physics_settings.hpp"

#include <string>

#include "engine/core/game_object.hpp"
#include "engine/physics/internal/physics_system.hpp"
#include "engine/physics/physics.hpp"
#include "engine/platform/log.hpp"

namespace eng {

ENG_REGISTER(PhysicsSettings)

void LayerPair::describe(TypeBuilder<LayerPair>& t) {
    t.field("a", &LayerPair::a).field("b", &LayerPair::b);
}

void PhysicsSettings::describe(TypeBuilder<PhysicsSettings>& t) {
    t.field("gravity", &PhysicsSettings::gravity)
        .field("ignoredLayerPairs", &PhysicsSettings::ignoredLayerPairs)
        .op("Apply", &PhysicsSettings::Apply);
}

void PhysicsSettings::awake() { Apply(); }

void PhysicsSettings::Apply() {
    Physics::setGravity(gravity);
    // Handed over even when empty: the call rebuilds the matrix from all pairs meeting, so a pair
    // taken off the list meets again.
    std::vector<std::pair<int, int>> pairs;
    for (const LayerPair& p : ignoredLayerPairs) {
        if (p.a < 0 || p.a > 31 || p.b < 0 || p.b > 31) {
            logError("PhysicsSettings on '" + gameObject().name + "': layer pair " +
                     std::to_string(p.a) + ", " + std::to_string(p.b) + " is not within 0..31");
            continue;
        }
        pairs.emplace_back(p.a, p.b);
    }
    // One change of the matrix: the world's pairs are found again once.
    PhysicsSystem::get().setIgnoredPairs(pairs);
}

}  // namespace eng
