/*
 * Holds what collider types share: joining and leaving the physics system, noticing that a built
 * shape is out of date, and working out where it lies. rebuildShape() records the parameters,
 * version and scale it built from, and the staleness checks compare against that record. Poses
 * relative to a body come from local transforms where possible, otherwise from world ones.
 */
#include "engine/physics/collider.hpp"

#include <cstring>

#include "engine/core/assert.hpp"
#include "engine/core/game_object.hpp"
#include "engine/physics/internal/bullet_convert.hpp"
#include "engine/physics/internal/physics_system.hpp"
#include "engine/physics/raycast_hit.hpp"
#include "engine/physics/rigidbody.hpp"

namespace eng {

ENG_REGISTER(Collider)

void Collider::describe(TypeBuilder<Collider>& t) { t.field("isTrigger", &Collider::isTrigger); }

// Defined here because the unique_ptr members need NativeShape and NativeBody as complete types.
Collider::Collider() = default;

// Asks for current() and not get(), so that destroying a collider cannot bring up a new physics
// world.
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

// offset_ already includes the scale, so it is turned but not scaled again.
void Collider::shapeFrame(Vec3& position, Quat& rotation) const {
    const Transform& t = transform();
    Quat r = t.rotation();
    position = t.position() + r * offset_;
    rotation = upright() ? Quat::identity() : r;
}

void Collider::syncNow() {
    if (object_ && inWorld_)
        if (PhysicsSystem* s = PhysicsSystem::current()) s->syncStandalone(*this);
}

// Unused words stay zero, so whole keys can be compared.
Collider::ShapeKey Collider::shapeKey() const {
    ShapeKey key{};
    if (watched_) std::memcpy(key.data(), watched_, 4 * watchedWords_);
    return key;
}

void Collider::watchShapeBytes(const char* from, std::size_t span, std::size_t bytes) {
    // Fields with a gap between them (or out of order) would be compared with
    // whatever lies in the gap: a programmer error in the collider type.
    if (!ENG_ASSERT(span == bytes, "shape fields not side by side")) return;
    watched_ = from;
    watchedWords_ = static_cast<std::uint8_t>(bytes / 4);
}

bool Collider::keyStale() const {
    // Bit for bit: a parameter left at NaN is no change at every look.
    ShapeKey key = shapeKey();
    return std::memcmp(&key, &builtKey_, sizeof key) != 0;
}

// The epoch is stored on a match alone; after a mismatch rebuildShape() stores it.
bool Collider::scaleStale() const {
    if (scaleFromLocals() != builtScale_) return true;
    scaleChecked_ = Transform::scaleEpoch();
    return false;
}

// Multiplies component by component, ignoring rotations: a (1, 3, 1) child of a (2, 1, 1) parent
// gives (2, 3, 1).
Vec3 Collider::scaleFromLocals() const {
    const Transform* t = &transform();
    Vec3 s = t->localScale();
    for (t = t->parent(); t; t = t->parent()) s = Vec3::scale(t->localScale(), s);
    return s;
}

// Climbs from `part`, carrying p into each parent's frame; passing the root without meeting `body`
// returns false and leaves the outputs untouched. The body's own scale comes in last. A part at x
// = 1 under an object at x = 1 with scale 3 gives 3 * 1 + 1 = 4, and a body scale of 2 makes it 8.
bool Collider::poseBelow(const Transform& part, Vec3 offset, const Transform& body, Vec3 bodyScale,
                         Vec3& position, Quat& rotation) {
    const Transform* t = &part;
    Vec3 p;
    Quat q = Quat::identity();
    if (t != &body) {
        p = t->localPosition();
        q = t->localRotation();
        t = t->parent();
        if (t != &body) {
            for (; t && t != &body; t = t->parent()) {
                p = t->localRotation() * Vec3::scale(t->localScale(), p) + t->localPosition();
                q = t->localRotation() * q;
            }
            q = q.normalized();  // a local rotation is kept normalized already
        }
    }
    if (t != &body) return false;
    position = Vec3::scale(bodyScale, p) + q * offset;
    rotation = q;
    return true;
}

void Collider::poseIn(const Transform& body, Vec3 bodyScale, Vec3& position, Quat& rotation) const {
    if (!upright() && poseBelow(transform(), offset_, body, bodyScale, position, rotation)) return;
    // A shape that keeps to the world's axes (or one not below the body): from the
    // world poses.
    Vec3 p;
    Quat q;
    shapeFrame(p, q);
    Quat inv = Quat::inverse(body.rotation());
    position = inv * (p - body.position());
    rotation = (inv * q).normalized();
}

void Collider::rebuildShape() {
    builtKey_ = shapeKey();
    builtVersion_ = shapeVersion_;
    builtScale_ = scaleFromLocals();
    scaleChecked_ = Transform::scaleEpoch();
    Vec3 s = builtScale_;
    // buildShape() gets sizes without signs, while builtScale_ keeps them for the comparison in
    // scaleStale().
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

// For a limb of a body this is the body's transform, while gameObject() gives the limb's own
// object.
Transform* RaycastHit::transform() const {
    if (rigidbody) return &rigidbody->transform();
    return collider ? &collider->transform() : nullptr;
}

}  // namespace eng
