/*
 * Ties a collider's lifetime to the physics system and keeps its shape matched to its parameters.
 * shapeStale() compares the values recorded at the last build with the present ones, and
 * rebuildShape() records them anew as it builds. World pose and bounds are derived from the shape
 * and the transform.
 */
#include "engine/physics/collider.hpp"

#include "engine/core/game_object.hpp"
#include "engine/physics/internal/bullet_convert.hpp"
#include "engine/physics/internal/physics_system.hpp"
#include "engine/physics/raycast_hit.hpp"
#include "engine/physics/rigidbody.hpp"

namespace eng {

ENG_REGISTER(Collider)

void Collider::describe(TypeBuilder<Collider>& t) { t.field("isTrigger", &Collider::isTrigger); }

Collider::Collider() = default;

// Uses current(), which creates nothing, so teardown cannot bring a new physics system to life.
Collider::~Collider() {
    if (registered_)
        if (PhysicsSystem* s = PhysicsSystem::current()) s->removeCollider(*this);
}

void Collider::onEnable() { PhysicsSystem::get().addCollider(*this); }

void Collider::onDisable() {
    if (PhysicsSystem* s = PhysicsSystem::current()) s->removeCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const { return body_; }

bool Collider::inWorld() const { return inWorld_; }

bool Collider::forMovingBody() const { return body_ && !body_->isKinematic; }

void Collider::shapeFrame(Vec3& position, Quat& rotation) const {
    const Transform& t = transform();
    Quat r = t.rotation();
    // The offset is already scaled by buildShape(), so only rotation is applied. An upright shape
    // ignores the rotation itself, but its centre still turns with the object.
    position = t.position() + r * offset_;
    rotation = upright() ? Quat::identity() : r;
}

void Collider::syncNow() {
    if (object_ && inWorld_)
        if (PhysicsSystem* s = PhysicsSystem::current()) s->syncStandalone(*this);
}

bool Collider::shapeStale() const {
    return shapeVersion_ != builtVersion_ || shapeKey() != builtKey_ ||
           transform().lossyScale() != builtScale_;
}

void Collider::rebuildShape() {
    builtKey_ = shapeKey();
    builtVersion_ = shapeVersion_;
    builtScale_ = transform().lossyScale();
    Vec3 s = builtScale_;
    // Mirrored objects are built from the size of their scale: (-2, 1, 1) builds as (2, 1, 1).
    // `builtScale_` keeps the sign for shapeStale() to compare.
    Vec3 scale{std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    offset_ = Vec3::zero();
    shape_ = buildShape(scale, offset_);
}

Bounds Collider::bounds() const {
    if (!shape_) return Bounds(transform().position(), Vec3::zero());
    Vec3 p;
    Quat q;
    shapeFrame(p, q);
    btVector3 lo, hi;
    shape_->bt->getAabb(bt::pose(p, q), lo, hi);
    return Bounds::fromMinMax(bt::vec(lo), bt::vec(hi));
}

void Collider::collectTriangles(std::vector<Vec3>&, std::vector<int>&) const {}

GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }

Transform* RaycastHit::transform() const {
    if (rigidbody) return &rigidbody->transform();
    return collider ? &collider->transform() : nullptr;
}

}  // namespace eng
