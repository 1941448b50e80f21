// The Bullet queries the player's side of a frame makes, made bare for a benchmark's
// library side: the crosshair's aim ray down the view, and in each fixed step the
// player controller's probes where it stands (the overlap test, the sweep down by a
// step's fall, the overlap test where it ends). Each is counted in the CallCount
// handed in, beside the calls our side makes.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <vector>

#include "bench/placing_replay.hpp"
#include "engine/physics/character_controller.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/internal/physics_system.hpp"
#include "engine/render/camera.hpp"

namespace bench {

class PlayerQueries {
  public:
    // The scene's main camera and its player controller, as they stand now.
    explicit PlayerQueries(btCollisionWorld& world)
        : world_(world),
          camera_(eng::Camera::main()),
          player_(eng::findObjectOfType<eng::CharacterController>()),
          capsule_(player_ ? player_->radius : 0.5f,
                   player_ ? std::max(player_->height - 2 * player_->radius, 0.0f) : 1.0f) {
        probe_.setCollisionShape(&capsule_);
        // The player's probes pass through its own rig (its capsule and the
        // colliders below it), as the controller's do.
        for (int i = 0; player_ && i < world.getNumCollisionObjects(); ++i) {
            const btCollisionObject* o = world.getCollisionObjectArray()[i];
            eng::Collider* c = eng::PhysicsSystem::colliderOf(o, -1);
            if (c && (&c->transform() == &player_->transform() ||
                      c->transform().isChildOf(player_->transform())))
                rig_.push_back(o);
        }
    }
    PlayerQueries(const PlayerQueries&) = delete;
    PlayerQueries& operator=(const PlayerQueries&) = delete;

    void aimRay(CallCount& count) {
        if (!camera_) return;
        eng::Transform& t = camera_->transform();
        btVector3 from = bt(t.position()), to = bt(t.position() + t.forward() * 1000);
        Ray ray(from, to);
        world_.rayTest(from, to, ray);
        benchmark::DoNotOptimize(ray.m_closestHitFraction);
        ++count.bullet.rays;
    }

    void probes(float step, CallCount& count) {
        if (!player_) return;
        btTransform at(btQuaternion::getIdentity(),
                       bt(player_->transform().position() + player_->center));
        probe_.setWorldTransform(at);
        Touches touches(rig_);
        world_.contactTest(&probe_, touches);
        btTransform below = at;
        below.getOrigin() -= btVector3(0, 9.81f * step * step + 0.01f, 0);
        Sweep sweep(at.getOrigin(), below.getOrigin(), rig_);
        world_.convexSweepTest(&capsule_, at, below, sweep, 0);
        world_.contactTest(&probe_, touches);
        benchmark::DoNotOptimize(touches.n);
        count.bullet.contacts += 2;
        ++count.bullet.sweeps;
    }

    static btVector3 bt(eng::Vec3 v) { return btVector3(v.x, v.y, v.z); }

  private:
    using Rig = std::vector<const btCollisionObject*>;
    // A callback's default filter (the default group against each object's mask)
    // passes over the terrain and every static or kinematic object, which the
    // game's own queries do test: these reach everything but the rig.
    static bool reaches(const Rig& rig, btBroadphaseProxy* proxy) {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return std::find(rig.begin(), rig.end(), o) == rig.end();
    }
    struct Touches : btCollisionWorld::ContactResultCallback {
        const Rig& rig;
        int n = 0;
        explicit Touches(const Rig& r) : rig(r) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override { return reaches(rig, proxy); }
        btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            ++n;
            return 0;
        }
    };
    struct Sweep : btCollisionWorld::ClosestConvexResultCallback {
        const Rig& rig;
        Sweep(const btVector3& from, const btVector3& to, const Rig& r)
            : ClosestConvexResultCallback(from, to), rig(r) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override { return reaches(rig, proxy); }
    };
    struct Ray : btCollisionWorld::ClosestRayResultCallback {
        using ClosestRayResultCallback::ClosestRayResultCallback;
        bool needsCollision(btBroadphaseProxy*) const override { return true; }
    };

    btCollisionWorld& world_;
    eng::Camera* camera_;
    eng::CharacterController* player_;
    btCapsuleShape capsule_;
    btCollisionObject probe_;
    Rig rig_;
};

}  // namespace bench
