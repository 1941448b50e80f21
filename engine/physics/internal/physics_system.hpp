#pragma once
// The Bullet world behind the physics components. It installs itself into the
// engine the first time a physics component or query needs it, and runs at the
// engine's fixed step: stepSimulation(dt, 1, dt), then the objects' poses are
// written back and trigger and collision calls go out to both sides.
#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/collision.hpp"

class btDiscreteDynamicsWorld;
class btCollisionObject;
class btRigidBody;
class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;

namespace eng {

class Collider;
class Rigidbody;

// Bullet collision groups. Static colliders and kinematic bodies never pair with
// each other; triggers pair only with what can move.
namespace physics_group {
inline constexpr int kStatic = 1;
inline constexpr int kKinematic = 2;
inline constexpr int kDynamic = 4;
inline constexpr int kStaticTrigger = 8;
inline constexpr int kBodyTrigger = 16;
inline constexpr int kCharacter = 32;
inline constexpr int kAll = 63;
int maskOf(int group);
}  // namespace physics_group

// What a Bullet object stands for (its user index).
enum class PhysicsOwner { None = 0, Collider = 1, Body = 2 };

// The calls the world hands to Bullet, counted as they are made (a few additions
// a frame), so that a benchmark can hold them beside its own.
struct BulletCalls {
    long long placed = 0;        // setWorldTransform
    long long interpolated = 0;  // setInterpolationWorldTransform
    long long woken = 0;         // activate
    long long children = 0;      // updateChildTransform
    long long localAabbs = 0;    // recalculateLocalAabb
    long long aabbs = 0;         // updateSingleAabb
    long long steps = 0;         // stepSimulation
    long long rays = 0, sweeps = 0, contacts = 0;
};

// One placing call the sync hands to Bullet, as a benchmark records it: the
// object, the limb's child index and the pose for the calls that take one, and
// the lifetime of the component it was made for. A Step stands for the world's
// step between the syncs around it.
struct Placing {
    enum Kind : unsigned char { Place, Interpolate, Wake, Child, LocalAabb, Aabb, Step };
    Kind kind;
    int child = -1;
    btRigidBody* object = nullptr;
    Vec3 position;
    Quat rotation;
    std::shared_ptr<Lifetime> life;
};

// A ray the game's queries cast, as a benchmark records it: all hits or the closest.
struct RayQuery {
    Vec3 from, to;
    bool all;
};

class PhysicsSystem : public System {
  public:
    // The engine's physics world, created and installed on first use.
    static PhysicsSystem& get();
    // The installed system, or nullptr (never creates one).
    static PhysicsSystem* current();
    ~PhysicsSystem() override;

    void beginFrame() override;
    void physicsStep(float dt) override;

    // Builds what was added or changed since the last call (cheap when nothing was).
    void flush() {
        if (dirty_) flushPending();
    }
    // Puts static colliders, kinematic bodies and moved dynamic bodies where their
    // transforms are now. Runs before every step and at the start of every frame.
    void syncTransforms();

    btDiscreteDynamicsWorld& world() { return *world_; }
    Vec3 gravity() const { return gravity_; }
    void setGravity(Vec3 g);

    // The collider a Bullet object (and compound child) belongs to, or nullptr.
    static Collider* colliderOf(const btCollisionObject* object, int childIndex);
    static bool isQueryable(const btCollisionObject* object);

    // The layer collision matrix; see physics.hpp. Layers outside 0..31 are ignored.
    bool layersCollide(int a, int b) const;
    int layerMask(int layer) const;
    void setLayersCollide(int a, int b, bool collide);
    void resetLayerCollisions();
    // The whole matrix at once: every pair meets but these.
    void setIgnoredPairs(const std::vector<std::pair<int, int>>& pairs);
    // The layer a Bullet object makes contacts on: its collider's object, or its body's.
    static int layerOf(const btCollisionObject* object);

    int colliderCount() const { return static_cast<int>(colliders_.size()); }
    int bodyCount() const { return static_cast<int>(bodies_.size()); }
    int stepCount() const { return steps_; }
    BulletCalls& calls() { return calls_; }
    // While a log is handed in, every placing call the sync makes is appended to it
    // (nullptr stops). For benchmarks: a frame of the game does not log.
    void logPlacing(std::vector<Placing>* log) { placingLog_ = log; }
    // The same for the rays the queries cast.
    void logRays(std::vector<RayQuery>* log) { rayLog_ = log; }
    void castRay(Vec3 from, Vec3 to, bool all) {
        ++calls_.rays;
        if (rayLog_) rayLog_->push_back({from, to, all});
    }

  private:
    friend class Collider;
    friend class Rigidbody;
    PhysicsSystem();

    void flushPending();
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void addBody(Rigidbody& b);
    void removeBody(Rigidbody& b);
    void markBodyDirty(Rigidbody& b);
    // Builds what a Rigidbody call needs now: pending work and the body's own settings.
    void prepare(Rigidbody& b);

    Rigidbody* findBody(Collider& c) const;
    void attach(Collider& c);
    void detach(Collider& c);
    void buildStandalone(Collider& c);
    void removeStandalone(Collider& c);
    void rebuildBody(Rigidbody& b);
    void removeBodyFromWorld(Rigidbody& b);
    void addBodyToWorld(Rigidbody& b);
    void applyBodyParameters(Rigidbody& b, bool force);
    void syncBody(Rigidbody& b);
    void syncStandalone(Collider& c);
    void writeBack();
    void collectEvents();
    void dispatchEvents();
    void forgetPairs(const Collider& c);
    // Drops and finds again the broadphase pairs of `o`, after its layer or the
    // matrix changed.
    void refreshPairs(btCollisionObject* o);
    void refreshAllPairs();
    void setMasks(const std::array<std::uint32_t, 32>& masks);

    struct Pair {
        std::uint64_t key = 0;  // ordered stable ids of the two colliders
        Collider* a = nullptr;
        Collider* b = nullptr;
        bool operator<(const Pair& o) const { return key < o.key; }
        bool operator==(const Pair& o) const { return key == o.key; }
    };
    struct Contact {
        std::uint64_t key = 0;
        Collider* a = nullptr;
        Collider* b = nullptr;
        Vec3 point, normalOnA;  // normal points from b towards a
        float separation = 0;
        float impulse = 0;
    };
    struct Event {
        enum Kind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionExit } kind;
        Ref<Collider> a, b;
        std::uint64_t key = 0;
    };

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    Vec3 gravity_{0, -9.81f, 0};
    std::array<std::uint32_t, 32> layerMasks_;  // bit b of [a]: layers a and b meet

    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    std::vector<Collider*> pendingColliders_;
    std::vector<Rigidbody*> pendingBodies_;
    bool dirty_ = false;
    std::uint32_t nextId_ = 1;
    int steps_ = 0;
    BulletCalls calls_;
    std::vector<Placing>* placingLog_ = nullptr;
    std::vector<RayQuery>* rayLog_ = nullptr;
    float lastDt_ = 0.02f;

    std::vector<Pair> triggers_, collisions_;  // sorted, as of the last step
    std::vector<Pair> newTriggers_, newCollisions_;
    std::vector<Contact> contacts_;
    std::vector<Event> events_;
};

}  // namespace eng
