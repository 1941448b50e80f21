#pragma once
// Queries of the physics world and its global settings.
//
// Layer masks are bit sets of object layers (bit n = layer n). Every query defaults
// to every layer but 2 ("ignore ray cast"); pass kAllLayers to include it. Queries
// hit trigger colliders too. Hits of raycastAll and linecastAll come in no
// promised order.
//
// The layer collision matrix says which pairs of layers meet: a pair that is
// ignored makes no contacts, no collision calls and no trigger calls, and the
// character controller passes through it (a player's bullets on their own layer
// neither hit the player's capsule nor each other). A query has no layer of its
// own: a cast made on behalf of an object passes layerCollisionMask(its layer).
// Every pair meets until told otherwise; PhysicsSettings authors the matrix of a
// scene. A collider counts on its own object's layer; the colliders of a rigid
// body make contacts on the body's object's layer. Changing the matrix, or an
// object's layer, takes effect at the next physics step.
#include <limits>
#include <vector>

#include "engine/physics/raycast_hit.hpp"

namespace eng {

class Collider;

class Physics {
  public:
    static constexpr int kIgnoreRaycastLayer = 2;
    static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
    static constexpr int kAllLayers = ~0;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // First hit along the ray (direction need not be normalized).
    static bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers);
    static bool raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers);
    // First hit between two points.
    static bool linecast(Vec3 start, Vec3 end, RaycastHit& hit,
                         int layerMask = kDefaultRaycastLayers);
    // One hit per collider crossed (its nearest).
    static std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction,
                                              float maxDistance = kInfinity,
                                              int layerMask = kDefaultRaycastLayers);
    // The same into a caller's buffer (cleared first); returns the count. The ray is
    // the segment of linecastAll from `origin` to `maxDistance` along `direction`.
    static int raycastAll(Vec3 origin, Vec3 direction, std::vector<RaycastHit>& out,
                          float maxDistance, int layerMask = kDefaultRaycastLayers);
    // One hit per collider crossed between two points, into a caller's buffer
    // (cleared first, its room kept); returns the count. Distances are from `start`;
    // points closer together than 1e-5 hit nothing.
    static int linecastAll(Vec3 start, Vec3 end, std::vector<RaycastHit>& out,
                           int layerMask = kDefaultRaycastLayers);

    // Colliders touching or inside the sphere, in the order the world finds them.
    static std::vector<Collider*> overlapSphere(Vec3 center, float radius,
                                                int layerMask = kDefaultRaycastLayers);
    static int overlapSphere(Vec3 center, float radius, std::vector<Collider*>& out,
                             int layerMask = kDefaultRaycastLayers);
    static bool checkSphere(Vec3 center, float radius, int layerMask = kDefaultRaycastLayers);

    // First collider met by a sphere of `radius` swept from `origin` along `direction`.
    // `hit.distance` is how far the centre travelled, `hit.point` the touching point
    // and `hit.normal` the surface's normal there. Colliders the sphere already
    // overlaps at the origin are not reported (use overlapSphere for those). Swept in
    // legs of 8 units, so its cost follows its length: about 15-20 us for 400 units
    // over a level, where one Bullet sweep of the whole length tests every terrain
    // triangle under it (0.7 ms).
    static bool sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                           float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers);

    // The layer collision matrix (see above); symmetric, layers 0..31.
    static void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool getIgnoreLayerCollision(int layerA, int layerB);
    // The layers that `layer` meets, as a mask for queries.
    static int layerCollisionMask(int layer);
    // Every pair meets again.
    static void resetLayerCollisions();

    static Vec3 gravity();
    static void setGravity(Vec3 g);

    // Puts the physics world in step with transforms moved by code since the last
    // physics step (the engine does it at every step and at the start of every frame).
    static void syncTransforms();
};

}  // namespace eng
