/*
 * Lets game code drive a Bullet body through a component whose public fields hold what is wanted,
 * while the built... members hold what Bullet was last given. Setting a velocity or adding a force
 * runs PhysicsSystem::prepare() first, gives up quietly if there is no body or it is kinematic,
 * then calls Bullet and wakes the body. Poses are read from Bullet while the body is in the world
 * and from the transform otherwise, but moves are written to the transform.
 */
#include "engine/physics/rigidbody.hpp"

#include <cstddef>

#include "engine/core/assert.hpp"
#include "engine/core/game_object.hpp"
#include "engine/physics/internal/bullet_convert.hpp"
#include "engine/physics/internal/physics_system.hpp"

namespace eng {

ENG_REGISTER(Rigidbody)

void Rigidbody::describe(TypeBuilder<Rigidbody>& t) {
    t.field("mass", &Rigidbody::mass)
        .field("drag", &Rigidbody::drag)
        .field("angularDrag", &Rigidbody::angularDrag)
        .field("useGravity", &Rigidbody::useGravity)
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("freezeRotation", &Rigidbody::freezeRotation)
        .field("freezeRotationX", &Rigidbody::freezeRotationX)
        .field("freezeRotationY", &Rigidbody::freezeRotationY)
        .field("freezeRotationZ", &Rigidbody::freezeRotationZ)
        .field("freezePositionX", &Rigidbody::freezePositionX)
        .field("freezePositionY", &Rigidbody::freezePositionY)
        .field("freezePositionZ", &Rigidbody::freezePositionZ)
        .field("sleepSpeed", &Rigidbody::sleepSpeed)
        .op("WakeUp", &Rigidbody::wakeUp)
        .op("Sleep", &Rigidbody::sleep)
        .op("SetKinematic", &Rigidbody::setKinematic);
}

// With 4-byte floats and 1-byte bools the run is 4 * 4 + 9 = 25 bytes. A parameter added to it
// must also be counted in kParameterBytes, or parametersAsBuilt() would miss the end of the run.
Rigidbody::Rigidbody() {
    // A field put between the parameters, or one of another size, would be compared
    // with what lies around it: a programmer error here.
    ENG_ASSERT(reinterpret_cast<const unsigned char*>(&freezePositionZ + 1) - parameters() ==
                   static_cast<std::ptrdiff_t>(kParameterBytes),
               "body parameters not side by side");
}

Rigidbody::~Rigidbody() {
    // current() is tested for null, so a component that outlives the physics system goes quietly.
    if (registered_)
        if (PhysicsSystem* s = PhysicsSystem::current()) s->removeBody(*this);
}

void Rigidbody::onEnable() { PhysicsSystem::get().addBody(*this); }

void Rigidbody::onDisable() {
    if (PhysicsSystem* s = PhysicsSystem::current()) s->removeBody(*this);
}

Vec3 Rigidbody::angularFactor() const {
    // The overall switch wins over the single axes. A factor of 0 locks an axis and 1 leaves it
    // free, so freezeRotationY alone gives (1, 0, 1).
    if (freezeRotation) return Vec3::zero();
    return {freezeRotationX ? 0.0f : 1.0f, freezeRotationY ? 0.0f : 1.0f,
            freezeRotationZ ? 0.0f : 1.0f};
}

Vec3 Rigidbody::linearFactor() const {
    return {freezePositionX ? 0.0f : 1.0f, freezePositionY ? 0.0f : 1.0f,
            freezePositionZ ? 0.0f : 1.0f};
}

Vec3 Rigidbody::velocity() const { return body_ ? bt::vec(body_->getLinearVelocity()) : Vec3{}; }

void Rigidbody::setVelocity(Vec3 v) {
    PhysicsSystem::get().prepare(*this);
    if (!body_ || builtKinematic_) return;
    body_->setLinearVelocity(bt::vec(v));
    // Bullet does not move a sleeping body, so without this the new velocity would wait until
    // something else woke it.
    body_->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
    return body_ ? bt::vec(body_->getAngularVelocity()) : Vec3{};
}

void Rigidbody::setAngularVelocity(Vec3 w) {
    PhysicsSystem::get().prepare(*this);
    if (!body_ || builtKinematic_) return;
    body_->setAngularVelocity(bt::vec(w));
    body_->activate(true);
}

void Rigidbody::addForce(Vec3 force, ForceMode mode) {
    PhysicsSystem::get().prepare(*this);
    // Unlike setVelocity(), this drops the call while the body is outside the world.
    if (!body_ || builtKinematic_ || !inWorld_) return;
    btVector3 f = bt::vec(force);
    switch (mode) {
        case ForceMode::Force:
            body_->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet divides a force by the mass, so multiplying first cancels it out: with mass
            // 2, an acceleration of 3 becomes force 6, which moves the body at 3 again.
            body_->applyCentralForce(f * builtMass_);
            break;
        case ForceMode::Impulse:
            body_->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            // setLinearVelocity() ignores the linear factor, which the force and impulse calls
            // apply themselves, so frozen axes are masked by hand.
            body_->setLinearVelocity(body_->getLinearVelocity() + f * body_->getLinearFactor());
            break;
    }
    body_->activate(true);
}

void Rigidbody::addRelativeForce(Vec3 force, ForceMode mode) {
    addForce(transform().rotation() * force, mode);
}

void Rigidbody::addTorque(Vec3 torque, ForceMode mode) {
    PhysicsSystem::get().prepare(*this);
    if (!body_ || builtKinematic_ || !inWorld_) return;
    btVector3 t = bt::vec(torque);
    switch (mode) {
        case ForceMode::Force:
            body_->applyTorque(t);
            break;
        case ForceMode::Acceleration: {
            // Torque = world inertia * angular acceleration.
            btMatrix3x3 basis = body_->getWorldTransform().getBasis();
            // Local inertia is one figure per body axis, so the vector is turned into body space
            // (the transpose undoes a rotation), multiplied axis by axis and turned back.
            // Unrotated, inertia (1, 2, 4) and acceleration (0, 3, 0) give torque (0, 6, 0).
            btVector3 local = basis.transpose() * t;
            btVector3 inertia = body_->getLocalInertia();
            body_->applyTorque(basis * (local * inertia));
            break;
        }
        case ForceMode::Impulse:
            body_->applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            body_->setAngularVelocity(body_->getAngularVelocity() + t * body_->getAngularFactor());
            break;
    }
    body_->activate(true);
}

void Rigidbody::addForceAtPosition(Vec3 force, Vec3 position, ForceMode mode) {
    PhysicsSystem::get().prepare(*this);
    if (!body_ || builtKinematic_ || !inWorld_) return;
    btVector3 f = bt::vec(force);
    // Bullet wants the lever arm from the centre of mass, in world axes. Force (0, 10, 0) applied
    // 2 units along +X adds torque (0, 0, 20).
    btVector3 rel = bt::vec(position) - body_->getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force:
            body_->applyForce(f, rel);
            break;
        case ForceMode::Acceleration:
            body_->applyForce(f * builtMass_, rel);
            break;
        case ForceMode::Impulse:
            body_->applyImpulse(f, rel);
            break;
        case ForceMode::VelocityChange:
            // The mass cancels out for the linear part alone; the spin gained still depends on the
            // inertia.
            body_->applyImpulse(f * builtMass_, rel);
            break;
    }
    body_->activate(true);
}

Vec3 Rigidbody::position() const {
    return body_ && inWorld_ ? bt::vec(body_->getWorldTransform().getOrigin())
                             : transform().position();
}

Quat Rigidbody::rotation() const {
    return body_ && inWorld_ ? bt::quat(body_->getWorldTransform().getRotation())
                             : transform().rotation();
}

void Rigidbody::movePosition(Vec3 p) { transform().setPosition(p); }
void Rigidbody::moveRotation(Quat q) { transform().setRotation(q); }

bool Rigidbody::isSleeping() const {
    return body_ && inWorld_ && !builtKinematic_ && !body_->isActive();
}

void Rigidbody::sleep() {
    if (body_ && inWorld_ && !builtKinematic_) {
        // The speeds are cleared first, or the body would carry on with them once woken.
        body_->setLinearVelocity(btVector3(0, 0, 0));
        body_->setAngularVelocity(btVector3(0, 0, 0));
        body_->setActivationState(ISLAND_SLEEPING);
    }
}

void Rigidbody::wakeUp() {
    if (body_ && inWorld_ && !builtKinematic_) body_->activate(true);
}

}  // namespace eng
