/*
 * Moves an upright capsule through the Bullet world by casting it rather than simulating it. A
 * full move pushes the capsule out of what it overlaps, casts it up, across and down, and pushes
 * it out once more before the transform is written and the collider's own Bullet object follows.
 * Casts, rays and contact tests share one filter for what the character ignores. The grounded
 * state left by the last move tells simpleMove() whether to restart its fall speed.
 */
#include "engine/physics/character_controller.hpp"

#include <algorithm>
#include <functional>

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/internal/bullet_convert.hpp"
#include "engine/physics/internal/physics_system.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"

namespace eng {

ENG_REGISTER(CharacterController)

void CharacterController::describe(TypeBuilder<CharacterController>& t) {
    t.base<Collider>()
        .field("center", &CharacterController::center)
        .field("radius", &CharacterController::radius)
        .field("height", &CharacterController::height)
        .field("slopeLimit", &CharacterController::slopeLimit)
        .field("stepOffset", &CharacterController::stepOffset)
        .field("skinWidth", &CharacterController::skinWidth)
        .field("minMoveDistance", &CharacterController::minMoveDistance);
}

// Bullet's capsule height is the distance between the two cap centres, hence the total height less
// two radii. With radius 0.5 and height 2, scale (1, 1, 1) gives r = 0.5 and line = 1; scale (2,
// 1, 1) gives r = 1 and line = 0, a sphere.
std::unique_ptr<NativeShape> CharacterController::buildShape(Vec3 scale, Vec3& offset) const {
    offset = Vec3::scale(center, scale);
    float r = std::max(std::fabs(radius) * std::max(scale.x, scale.z), 1e-3f);
    float line = std::max(0.0f, std::fabs(height) * scale.y - 2 * r);
    return bt::own(std::make_unique<btCapsuleShape>(r, line));
}

namespace {
// What the character's casts pass through: its own object (`own`), what does not
// block, and its own rig (colliders on its object or below it).
bool passesThrough(const CharacterController& self, const btCollisionObject* own,
                   const btCollisionObject* o) {
    if (o == own || !o->hasContactResponse() || !PhysicsSystem::isQueryable(o)) return true;
    Collider* c = PhysicsSystem::colliderOf(o, -1);
    if (!c) return true;
    // The mask keeps the character's layer within the matrix's 0..31: layer 33 is looked up as 1.
    if (!PhysicsSystem::get().layersCollide(self.gameObject().layer & 31,
                                            PhysicsSystem::layerOf(o)))
        return true;
    const Transform& mine = self.transform();
    Rigidbody* rb = c->attachedRigidbody();
    if (&c->transform() == &mine || c->transform().isChildOf(mine)) return true;
    if (rb && (&rb->transform() == &mine || rb->transform().isChildOf(mine))) return true;
    return false;
}

// Keeps the nearest blocking hit of a capsule cast. needsCollision() replaces Bullet's group and
// mask test, so `skip` decides what is looked at.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    const CharacterController* self;
    btVector3 dir;
    std::function<bool(const btCollisionObject*)> skip;
    // The two points must differ, or `dir` has no direction; sweep() returns early for such moves.
    SweepCallback(const btVector3& from, const btVector3& to,
                  std::function<bool(const btCollisionObject*)> s)
        : ClosestConvexResultCallback(from, to),
          dir((to - from).normalized()),
          skip(std::move(s)) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return !skip(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    // Returning the closest fraction so far drops a hit without shortening the cast, so things
    // behind it are still found. A head-on hit has n.dot(dir) = -1; a wall the capsule runs along
    // has about 0, and would pin it in place if it counted.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                             bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                               r.m_hitNormalLocal;
        // Surfaces we are leaving or gliding along do not block.
        if (n.dot(dir) > -1e-4f) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(r, true);
    }
};

// Finds the deepest overlap of the probe. `deepest` starts at 0, so contacts that are close but
// not penetrating leave `push` at zero.
struct PushCallback : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe;
    std::function<bool(const btCollisionObject*)> skip;
    float deepest = 0;
    btVector3 push{0, 0, 0};
    PushCallback(const btCollisionObject* p, std::function<bool(const btCollisionObject*)> s)
        : probe(p), skip(std::move(s)) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return !skip(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        // Bullet may hand over the probe as either object, so the normal is turned to point at it.
        // A distance of -0.05 gives a push 0.05 long.
        float d = cp.getDistance();
        if (d < deepest) {
            deepest = d;
            // The normal on B points towards A.
            push =
                (w0->getCollisionObject() == probe ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB) *
                -d;
        }
        return 0;
    }
};
}  // namespace

// Casts without rotation, as the capsule stays upright. Distances under 1e-6 count as no hit, with
// the fraction left at 1. The shape must exist: move() checks that before it gets here.
CharacterController::SweepHit CharacterController::sweep(Vec3 from, Vec3 to) const {
    SweepHit out;
    if ((to - from).sqrMagnitude() < 1e-12f) return out;
    auto* capsule = static_cast<const btConvexShape*>(shape()->bt.get());
    btTransform a(btQuaternion::getIdentity(), bt::vec(from)),
        b(btQuaternion::getIdentity(), bt::vec(to));
    SweepCallback cb(a.getOrigin(), b.getOrigin(),
                     [this, own = ownObject()](const btCollisionObject* o) {
                         return passesThrough(*this, own, o);
                     });
    PhysicsSystem::get().world().convexSweepTest(capsule, a, b, cb, 0);
    ++PhysicsSystem::get().calls().sweeps;
    if (cb.hasHit()) {
        out.hit = true;
        out.fraction = cb.m_closestHitFraction;
        out.normal = bt::vec(cb.m_hitNormalWorld).normalized();
        out.point = bt::vec(cb.m_hitPointWorld);
    }
    return out;
}

// A step's edge may give the normal (-0.8, 0.6, 0), too steep for a 45 degree limit (0.707). The
// ray then starts 0.02 further along +x and meets the flat top, whose y of 1 passes.
bool CharacterController::walkableAt(Vec3 contact, Vec3 normal, float minWalkY) const {
    if (normal.y >= minWalkY) return true;
    if (normal.y <= 0) return false;
    // The round foot of the capsule meets an edge with a slanted normal; what counts
    // is the face beyond it. Look straight down just past the contact.
    Vec3 out = Vec3{-normal.x, 0, -normal.z}.normalized();
    Vec3 from = contact + out * 0.02f + Vec3::up() * 0.05f;
    btVector3 a = bt::vec(from), b = bt::vec(from - Vec3::up() * 0.1f);
    struct Down : btCollisionWorld::ClosestRayResultCallback {
        const CharacterController* self;
        const btCollisionObject* own;
        Down(const btVector3& f, const btVector3& t, const CharacterController* s,
             const btCollisionObject* o)
            : ClosestRayResultCallback(f, t), self(s), own(o) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return !passesThrough(*self, own,
                                  static_cast<const btCollisionObject*>(proxy->m_clientObject));
        }
    } cb(a, b, this, ownObject());
    PhysicsSystem::get().world().rayTest(a, b, cb);
    // Counts and logs the ray; the cast itself is the rayTest above.
    PhysicsSystem::get().castRay(from, from - Vec3::up() * 0.1f, false);
    return cb.hasHit() && cb.m_hitNormalWorld.normalized().y() >= minWalkY;
}

// Tests with a temporary object that borrows the shape and is not added to the world. Each pass
// resolves the deepest contact alone, because leaving one surface can press the capsule into
// another; the limit of four ends the work where pushes oppose each other. A depth of 0.05 moves
// it by 0.0505.
Vec3 CharacterController::recover(Vec3 pos) const {
    btCollisionObject probe;
    probe.setCollisionShape(shape()->bt.get());
    for (int i = 0; i < 4; ++i) {
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt::vec(pos)));
        PushCallback cb(&probe, [this, own = ownObject()](const btCollisionObject* o) {
            return passesThrough(*this, own, o);
        });
        PhysicsSystem::get().world().contactTest(&probe, cb);
        ++PhysicsSystem::get().calls().contacts;
        if (cb.deepest > -1e-4f) break;
        pos += bt::vec(cb.push) * 1.01f;
    }
    return pos;
}

int CharacterController::move(Vec3 motion) {
    // Pending builds come first, so that this capsule and its surroundings are up to date before
    // the casts.
    PhysicsSystem::get().flush();
    Transform& t = transform();
    Vec3 start = t.position();
    float dt = Time::deltaTime();
    flags_ = kCollidedNone;
    if (!inWorld() || !shape()) {
        // Not in the physics world (disabled): nothing to collide with.
        t.setPosition(start + motion);
        velocity_ = dt > 0 ? motion / dt : Vec3{};
        grounded_ = false;
        return flags_;
    }
    // grounded_ keeps its last value here, so very short frames do not make a standing character
    // airborne. With gravity -9.81 and a 0.005 s frame, simpleMove() at rest asks for about
    // 0.00025, below the default 0.001.
    if (motion.sqrMagnitude() < minMoveDistance * minMoveDistance) {
        velocity_ = Vec3{};
        return flags_;
    }
    // From here on `pos` is the capsule's centre, not the transform's position; `offset` is taken
    // off again at the end.
    Vec3 offset = t.rotation() * shapeOffset();
    Vec3 pos = recover(start + offset);
    const Vec3 up = Vec3::up();
    const float skin = std::max(skinWidth, 1e-3f);
    // The smallest upward part of a normal that still counts as ground: 45 degrees gives about
    // 0.707. The small allowance keeps a slope right at the limit walkable despite rounding.
    const float minWalkY =
        std::cos(mathf::clamp(slopeLimit, 0.0f, 90.0f) * mathf::kDeg2Rad) - 1e-4f;
    const auto* capsule = static_cast<const btCapsuleShape*>(shape()->bt.get());
    // Anything touched higher than this above the feet is a wall, not a step.
    const float stepTop = pos.y - (capsule->getHalfHeight() + capsule->getRadius()) +
                          std::max(stepOffset, 0.0f) + 1e-3f;
    Vec3 horiz{motion.x, 0, motion.z};
    float rise = std::max(motion.y, 0.0f), fall = std::max(-motion.y, 0.0f);
    // Without horizontal motion there is nothing to step onto, so a purely vertical move skips the
    // lift.
    float step = horiz.sqrMagnitude() > 1e-12f ? std::max(stepOffset, 0.0f) : 0.0f;

    // Moves `pos` by `delta` until something is within `skin` ahead; reports it.
    Vec3 lastHit;
    auto advance = [&](Vec3& at, Vec3 delta, Vec3& normal) {
        float len = delta.magnitude();
        if (len < 1e-7f) return false;
        Vec3 dir = delta / len;
        SweepHit h = sweep(at, at + dir * (len + skin));
        if (!h.hit) {
            at += delta;
            return false;
        }
        // Stops `skin` short of the hit and does not back away when already closer. With len 1,
        // skin 0.08 and a hit at fraction 0.5, it moves 0.54 - 0.08 = 0.46.
        at += dir * std::max(0.0f, h.fraction * (len + skin) - skin);
        normal = h.normal;
        lastHit = h.point;
        return true;
    };
    // Up, across, down; `step` lifts the capsule first so that it walks up onto low
    // things. False when the step landed it on a surface it may not stand on.
    auto walk = [&](Vec3& at, int& flags, float step) {
        Vec3 n;
        flags = kCollidedNone;
        // Up: the motion's own rise plus the step height.
        float stepped = 0;
        if (rise + step > 0) {
            Vec3 before = at;
            bool hit = advance(at, up * (rise + step), n);
            float moved = at.y - before.y;
            // The lift actually gained, which the down phase takes back: a step of 0.3 under a
            // ceiling that allows 0.1 gives 0.1.
            stepped = std::min(step, moved);
            // A ceiling met by the step lift alone is not reported, since the caller asked for no
            // rise.
            if (hit && rise > 0 && moved < rise + step - 1e-5f) flags |= kCollidedAbove;
        }
        // Across, sliding along what is hit.
        Vec3 remaining = horiz;
        Vec3 heading = horiz.normalized();
        for (int i = 0; i < 5 && remaining.sqrMagnitude() > 1e-12f; ++i) {
            Vec3 before = at;
            if (!advance(at, remaining, n)) break;
            if (n.y < minWalkY || lastHit.y > stepTop) {
                // Too steep or too high to walk onto: a wall, whatever its tilt.
                flags |= kCollidedSides;
                // Flattening the normal keeps the slide horizontal, so a steep face cannot be
                // climbed. A purely vertical normal leaves no direction to slide in.
                n.y = 0;
                n = n.normalized();
                if (n == Vec3::zero()) break;
            }
            Vec3 rest = remaining - (at - before);
            // Removes the part of the motion that goes into the surface. On a 30 degree slope with
            // normal (-0.5, 0.866, 0), a rest of (1, 0, 0) becomes (0.75, 0.433, 0), which climbs
            // it.
            remaining = rest - n * Vec3::dot(rest, n);
            if (Vec3::dot(remaining, heading) <= 0) break;  // a corner: stop rather than turn back
        }
        // Down: the motion's own fall plus the step taken.
        float drop = fall + stepped;
        if (drop <= 0) return true;
        Vec3 before = at;
        // Nothing below within reach: the capsule is in the air and kCollidedBelow stays unset.
        if (!advance(at, -up * drop, n)) return true;
        if (lastHit.y <= stepTop && walkableAt(lastHit, n, minWalkY)) {
            flags |= kCollidedBelow;
            return true;
        }
        // Has the caller retry with no step. That retry cannot end here again, because `stepped`
        // is then 0.
        if (stepped > 0) return false;
        // A steep face under us: slide down along it.
        flags |= kCollidedSides;
        // The unused part of the drop, projected onto the face: (0, -1, 0) on normal (0.8, 0.6, 0)
        // becomes (0.48, -0.64, 0).
        Vec3 rest = -up * (drop - (before.y - at.y));
        Vec3 slide = rest - n * Vec3::dot(rest, n);
        if (advance(at, slide, n) && lastHit.y <= stepTop && walkableAt(lastHit, n, minWalkY))
            flags |= kCollidedBelow;
        return true;
    };
    // Works on a copy, so that a failed step can start over from `pos`.
    Vec3 walked = pos;
    if (!walk(walked, flags_, step)) {
        // The step led onto a ledge too high or too steep: walk on without it.
        walked = pos;
        walk(walked, flags_, 0);
    }
    pos = walked;

    pos = recover(pos);
    t.setPosition(pos - offset);
    // Brings the Bullet object along now, so that later queries in the same frame meet the
    // character at its new place.
    syncNow();
    // Measured from the transform, so blocked motion and the pushes of recover() show up in the
    // velocity.
    Vec3 moved = t.position() - start;
    velocity_ = dt > 0 ? moved / dt : Vec3{};
    grounded_ = (flags_ & kCollidedBelow) != 0;
    return flags_;
}

// Fall speed restarts on the ground but gravity is still added, so a standing character keeps
// pressing down and finds its floor again. At -9.81 and 0.02 s it is -0.196 on each grounded call,
// and -0.392 on the second call in the air.
bool CharacterController::simpleMove(Vec3 speed) {
    float dt = Time::deltaTime();
    if (grounded_) fallSpeed_ = 0;
    fallSpeed_ += Physics::gravity().y * dt;
    move(Vec3{speed.x, fallSpeed_, speed.z} * dt);
    return grounded_;
}

}  // namespace eng
