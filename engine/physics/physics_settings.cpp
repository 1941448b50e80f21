#include "engine/physics/physics_settings.hpp"

#include "engine/physics/physics.hpp"

namespace eng {

ENG_REGISTER(PhysicsSettings)

void PhysicsSettings::describe(TypeBuilder<PhysicsSettings>& t) {
    t.field("gravity", &PhysicsSettings::gravity).op("Apply", &PhysicsSettings::Apply);
}

void PhysicsSettings::awake() { Apply(); }
void PhysicsSettings::Apply() { Physics::setGravity(gravity); }

}  // namespace eng
