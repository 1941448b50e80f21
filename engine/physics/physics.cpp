/*
 * Answers ray, segment, sphere overlap and sphere sweep queries on the Bullet world held by
 * PhysicsSystem, and passes the layer matrix, gravity and transform sync settings on to it. A
 * query checks and clamps its input, flushes pending shape changes, then runs a Bullet test with
 * one of the callback structs. The callbacks turn a struck Bullet object back into a Collider
 * through PhysicsSystem::colliderOf and drop it if its layer is not in the mask. Bullet reports a
 * hit as a fraction of the cast, which is turned into a distance and a world point once the cast
 * is over.
 */
#include "engine/physics/physics.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/internal/bullet_convert.hpp"
#include "engine/physics/internal/physics_system.hpp"
#include "engine/physics/rigidbody.hpp"

namespace eng {

namespace {

// Bullet misbehaves on unbounded rays; nothing in a level is this far.
constexpr float kLongestRay = 1e6f;
// Length of one leg of a sphere cast.
constexpr float kSweepLeg = 8;

// A null collider is on no layer. The `& 31` keeps the shift in range; a collider on layer 3
// passes when the mask contains 8.
bool onLayer(const Collider* c, int mask) {
    return c && (mask & (1 << (c->gameObject().layer & 31))) != 0;
}

// Normalizes `dir` and caps `maxDistance` in place, so callers can multiply the two afterwards.
// The negated comparison also refuses NaN. An infinite distance becomes kLongestRay; an origin
// with a NaN or infinite coordinate is refused.
bool prepareRay(Vec3 origin, Vec3& dir, float& maxDistance) {
    dir = dir.normalized();
    if (dir == Vec3::zero() || !(maxDistance > 0) || std::isnan(maxDistance)) return false;
    maxDistance = std::min(maxDistance, kLongestRay);
    return std::isfinite(origin.x) && std::isfinite(origin.y) && std::isfinite(origin.z);
}

// Bullet uses the same field for a mesh's triangle and for a compound's child, so the owner of the
// object decides how the index is read. Without shape info there is no part to name, hence -1.
int childIndex(const btCollisionWorld::LocalRayResult& r) {
    return r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
}

// What both ray callbacks need of a raw Bullet result.
struct RayFilter : btCollisionWorld::RayResultCallback {
    // A null collider tells the callbacks to skip this result.
    struct Seen {
        Collider* collider;
        btVector3 normal;
        int triangle;
    };
    int mask;
    explicit RayFilter(int m) : mask(m) {}
    // Replaces Bullet's own group and mask test: queries have no group, and layers are checked per
    // collider in see(), because the solids of one body can sit on different layers.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return PhysicsSystem::isQueryable(
            static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    // The collider struck, in world terms; no collider when the layer is masked out.
    Seen see(const btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) const {
        int idx = childIndex(r);
        Collider* c = PhysicsSystem::colliderOf(r.m_collisionObject, idx);
        if (!onLayer(c, mask)) return {nullptr, {}, -1};
        // The normal may come in the object's own space; rotating it by the object's basis is
        // enough, as a direction ignores position.
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() *
                                               r.m_hitNormalLocal;
        // On a rigid body the index is a compound child, not a triangle, so -1 is reported there.
        int tri = r.m_collisionObject->getUserIndex() == static_cast<int>(PhysicsOwner::Collider)
                      ? idx
                      : -1;
        return {c, n, tri};
    }
};

struct ClosestRay : RayFilter {
    Collider* collider = nullptr;
    btVector3 normal;
    int triangle = -1;
    using RayFilter::RayFilter;
    // Bullet clips the rest of the cast to the returned fraction. A result on a masked layer
    // returns the old fraction, so colliders behind it can still be found.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
        if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        Seen s = see(r, normalInWorldSpace);
        if (!s.collider) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = s.collider;
        normal = s.normal;
        triangle = s.triangle;
        return r.m_hitFraction;
    }
};

// Writes straight into the caller's buffer: `distance` holds the hit fraction until
// the cast is done, and `normal` Bullet's unnormalized one.
struct AllRays : RayFilter {
    // Results are appended to the caller's vector, which must be empty beforehand: an old entry
    // would be taken for a collider already crossed in this cast.
    std::vector<RaycastHit>& out;
    AllRays(int m, std::vector<RaycastHit>& o) : RayFilter(m), out(o) {}
    // m_closestHitFraction is left at its starting value on every path, so Bullet never shortens
    // the ray and goes on to the colliders farther along.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
        Seen s = see(r, normalInWorldSpace);
        if (!s.collider) return m_closestHitFraction;
        m_collisionObject = r.m_collisionObject;
        // A mesh crossed by the ray reports each triangle: keep the nearest per collider.
        for (RaycastHit& h : out)
            if (h.collider == s.collider) {
                // Triangles arrive in no useful order: fractions 0.6 then 0.4 for one mesh leave
                // 0.4, with the normal and triangle that belong to it.
                if (r.m_hitFraction < h.distance) {
                    h.distance = r.m_hitFraction;
                    h.normal = bt::vec(s.normal);
                    h.triangleIndex = s.triangle;
                }
                return m_closestHitFraction;
            }
        RaycastHit& h = out.emplace_back();
        h.distance = r.m_hitFraction;
        h.normal = bt::vec(s.normal);
        h.triangleIndex = s.triangle;
        h.collider = s.collider;
        return m_closestHitFraction;
    }
};

// `dir` must have unit length and `c` must not be null. A fraction of 0.25 on a cast 40 long gives
// distance 10 and a point 10 units along `dir`.
RaycastHit makeHit(Vec3 origin, Vec3 dir, float length, float fraction, Collider* c,
                   const btVector3& n, int tri) {
    RaycastHit h;
    h.distance = fraction * length;
    h.point = origin + dir * h.distance;
    h.normal = bt::vec(n).normalized();
    h.collider = c;
    h.rigidbody = c->attachedRigidbody();
    h.triangleIndex = tri;
    return h;
}

// Gathers each touching collider once, however many contact points Bullet reports for it. `probe`
// is kept to tell which side of a contact is the query's own sphere.
struct Overlap : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe;
    int mask;
    std::vector<Collider*>* out;
    bool stopAtFirst = false;
    Overlap(const btCollisionObject* p, int m, std::vector<Collider*>* o)
        : probe(p), mask(m), out(o) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // Once something was found, the remaining objects are turned down before their costly
        // shape test.
        if (stopAtFirst && !out->empty()) return false;
        return PhysicsSystem::isQueryable(
            static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int,
                             int index0, const btCollisionObjectWrapper* w1, int,
                             int index1) override {
        // Bullet also reports near misses within its contact margin.
        if (cp.getDistance() > 1e-5f) return 0;
        // Bullet may hand over the pair in either order, so both the other object and its child
        // index are picked by where the probe is.
        bool probeIs0 = w0->getCollisionObject() == probe;
        const btCollisionObject* other =
            probeIs0 ? w1->getCollisionObject() : w0->getCollisionObject();
        Collider* c = PhysicsSystem::colliderOf(other, probeIs0 ? index1 : index0);
        if (onLayer(c, mask) && std::find(out->begin(), out->end(), c) == out->end())
            out->push_back(c);
        return 0;
    }
};

}  // namespace

// `hit` is written only on success; on a miss the caller's value stays as it was.
bool Physics::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                      int layerMask) {
    // From here on `direction` has unit length and `maxDistance` is finite, so their product is
    // the full ray and the hit fraction scales by `maxDistance`.
    if (!prepareRay(origin, direction, maxDistance)) return false;
    PhysicsSystem& s = PhysicsSystem::get();
    s.flush();
    ClosestRay cb(layerMask);
    btVector3 from = bt::vec(origin), to = bt::vec(origin + direction * maxDistance);
    s.world().rayTest(from, to, cb);
    s.castRay(origin, origin + direction * maxDistance, false);
    if (!cb.collider) return false;
    hit = makeHit(origin, direction, maxDistance, cb.m_closestHitFraction, cb.collider, cb.normal,
                  cb.triangle);
    return true;
}

bool Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask) {
    RaycastHit hit;
    return raycast(origin, direction, hit, maxDistance, layerMask);
}

// The raw difference serves as direction because raycast normalizes it. Two equal points give
// length 0, which prepareRay refuses, so the result is a miss.
bool Physics::linecast(Vec3 start, Vec3 end, RaycastHit& hit, int layerMask) {
    return raycast(start, end - start, hit, (end - start).magnitude(), layerMask);
}

int Physics::linecastAll(Vec3 start, Vec3 end, std::vector<RaycastHit>& out, int layerMask) {
    out.clear();
    Vec3 d = end - start;
    float sq = d.sqrMagnitude();
    // As short as a ray with no direction, or an end that is no point (NaN, infinite).
    if (!(sq > 1e-10f) || !std::isfinite(sq)) return 0;
    // A longer segment is cut but keeps its start and direction: at 2e6 units `d` is halved and
    // `end` moves to the middle.
    if (sq > kLongestRay * kLongestRay) {
        d = d * (kLongestRay / std::sqrt(sq));
        end = start + d;
    }
    PhysicsSystem& s = PhysicsSystem::get();
    s.flush();
    AllRays cb(layerMask, out);
    s.world().rayTest(bt::vec(start), bt::vec(end), cb);
    s.castRay(start, end, true);
    if (out.empty()) return 0;
    // Measured after the cut above, since the fractions refer to the segment that was really cast.
    const float length = d.magnitude();
    for (RaycastHit& h : out) {
        // `distance` still holds the fraction here, so it has to be read before it is overwritten.
        // `d` is not normalized, so the point uses the fraction itself.
        const float fraction = h.distance;
        h.distance = fraction * length;
        h.point = start + d * fraction;
        h.normal = h.normal.normalized();
        h.rigidbody = h.collider->attachedRigidbody();
    }
    return static_cast<int>(out.size());
}

int Physics::raycastAll(Vec3 origin, Vec3 direction, std::vector<RaycastHit>& out,
                        float maxDistance, int layerMask) {
    if (!prepareRay(origin, direction, maxDistance)) {
        // linecastAll does the clearing otherwise; a refused ray must not leave the hits of an
        // earlier query in the buffer.
        out.clear();
        return 0;
    }
    return linecastAll(origin, origin + direction * maxDistance, out, layerMask);
}

std::vector<RaycastHit> Physics::raycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                            int layerMask) {
    std::vector<RaycastHit> out;
    raycastAll(origin, direction, out, maxDistance, layerMask);
    return out;
}

namespace {
int overlap(Vec3 center, float radius, std::vector<Collider*>& out, int layerMask,
            bool stopAtFirst) {
    out.clear();
    // Refuses negative, infinite and NaN radii. Zero is allowed and becomes a tiny sphere below,
    // so a point can be tested.
    if (!(radius >= 0) || !std::isfinite(radius)) return 0;
    PhysicsSystem& s = PhysicsSystem::get();
    s.flush();
    btSphereShape sphere(std::max(radius, 1e-4f));
    // The probe is never added to the world; contactTest takes it directly, so it and its shape
    // can live on the stack.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt::vec(center)));
    Overlap cb(&probe, layerMask, &out);
    cb.stopAtFirst = stopAtFirst;
    s.world().contactTest(&probe, cb);
    ++s.calls().contacts;
    return static_cast<int>(out.size());
}
}  // namespace

int Physics::overlapSphere(Vec3 center, float radius, std::vector<Collider*>& out, int layerMask) {
    return overlap(center, radius, out, layerMask, false);
}

std::vector<Collider*> Physics::overlapSphere(Vec3 center, float radius, int layerMask) {
    std::vector<Collider*> out;
    overlap(center, radius, out, layerMask, false);
    return out;
}

// Stops looking at further objects after the first match; the vector only carries the count.
bool Physics::checkSphere(Vec3 center, float radius, int layerMask) {
    std::vector<Collider*> out;
    return overlap(center, radius, out, layerMask, true) > 0;
}

namespace {
// Keeps the nearest hit of one leg of a sphere cast. It filters like the ray callbacks but stores
// the touching point as well, because the fraction alone gives the centre of the sphere.
struct ClosestSweep : btCollisionWorld::ConvexResultCallback {
    int mask;
    Collider* collider = nullptr;
    btVector3 normal, point;
    int triangle = -1;
    explicit ClosestSweep(int m) : mask(m) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return PhysicsSystem::isQueryable(
            static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                             bool normalInWorldSpace) override {
        // A zero fraction is a sphere that starts inside: not a hit along the way.
        if (r.m_hitFraction > m_closestHitFraction || r.m_hitFraction <= 0)
            return m_closestHitFraction;
        int idx = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = PhysicsSystem::colliderOf(r.m_hitCollisionObject, idx);
        if (!onLayer(c, mask)) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        collider = c;
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        point = r.m_hitPointLocal;  // Bullet gives the sweep's point in world space
        triangle =
            r.m_hitCollisionObject->getUserIndex() == static_cast<int>(PhysicsOwner::Collider) ? idx
                                                                                               : -1;
        return r.m_hitFraction;
    }
};
}  // namespace

// Unlike the overlap queries, a radius of 0 is refused. `hit` is written only when something was
// struck.
bool Physics::sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                         float maxDistance, int layerMask) {
    if (!(radius > 0) || !std::isfinite(radius)) return false;
    if (!prepareRay(origin, direction, maxDistance)) return false;
    PhysicsSystem& s = PhysicsSystem::get();
    s.flush();
    btSphereShape sphere(radius);
    // Bullet tests a sweep against every terrain triangle inside the box around the
    // whole sweep: a long diagonal one covers the map. Short legs, nearest first,
    // keep the cost in line with the length.
    const float leg = std::max(kSweepLeg, radius * 4);
    // With radius 3 a leg is max(8, 12) = 12 units, so a cast of 30 runs legs of 12, 12 and 6. The
    // first leg with a hit ends the search, as later legs lie farther away.
    for (float start = 0; start < maxDistance; start += leg) {
        float length = std::min(leg, maxDistance - start);
        Vec3 a = origin + direction * start;
        btTransform from(btQuaternion::getIdentity(), bt::vec(a));
        btTransform to(btQuaternion::getIdentity(), bt::vec(a + direction * length));
        // A fresh callback per leg, because its fraction is relative to that leg and must start at
        // the full length.
        ClosestSweep cb(layerMask);
        s.world().convexSweepTest(&sphere, from, to, cb, 0);
        ++s.calls().sweeps;
        if (!cb.collider) continue;
        hit = makeHit(a, direction, length, cb.m_closestHitFraction, cb.collider, cb.normal,
                      cb.triangle);
        // makeHit measured from the start of the leg: halfway into a leg of 12 that began at 12
        // gives 6 + 12 = 18.
        hit.distance += start;
        // makeHit computed where the sphere's centre stopped; the caller is promised the point on
        // the surface.
        hit.point = bt::vec(cb.point);
        return true;
    }
    return false;
}

// The system stores which layers meet, so the flag is inverted here and in the getter below.
void Physics::ignoreLayerCollision(int layerA, int layerB, bool ignore) {
    PhysicsSystem::get().setLayersCollide(layerA, layerB, !ignore);
}
bool Physics::getIgnoreLayerCollision(int layerA, int layerB) {
    return !PhysicsSystem::get().layersCollide(layerA, layerB);
}
int Physics::layerCollisionMask(int layer) { return PhysicsSystem::get().layerMask(layer); }
void Physics::resetLayerCollisions() { PhysicsSystem::get().resetLayerCollisions(); }

Vec3 Physics::gravity() { return PhysicsSystem::get().gravity(); }
void Physics::setGravity(Vec3 g) { PhysicsSystem::get().setGravity(g); }
void Physics::syncTransforms() { PhysicsSystem::get().syncTransforms(); }

}  // namespace eng
