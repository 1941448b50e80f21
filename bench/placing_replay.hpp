#pragma once
// The placing calls our sync hands to Bullet in a frame of the game, recorded and
// made again straight on the library: the same calls (setWorldTransform,
// setInterpolationWorldTransform, activate, updateChildTransform,
// recalculateLocalAabb, updateSingleAabb) with the same values, in the same order
// and around the same steps. A benchmark records a frame off the clock before each
// library run, between our measured frames, so both sides meet the same moment of
// the game. Before the frame is made again, every object it places is put back, off
// the clock, where it was before that frame, so the broadphase and the compound
// boxes move as far as they did in the game; after it, each goes back where our side
// left it, so our next frame finds the world as it left it. The rays the game's
// queries cast in the frame are kept too, for a side that casts them again.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/nav/internal/navigation_system.hpp"
#include "engine/physics/internal/bullet_convert.hpp"
#include "engine/physics/internal/physics_system.hpp"

namespace bench {

// An object as Bullet holds it: its pose, its interpolation pose and, for a
// compound, its children's poses.
struct HeldPose {
    btRigidBody* object = nullptr;
    btTransform world, interpolation;
    std::vector<btTransform> children;

    static HeldPose of(btRigidBody* o) {
        HeldPose h{o, o->getWorldTransform(), o->getInterpolationWorldTransform(), {}};
        if (auto* c = dynamic_cast<btCompoundShape*>(o->getCollisionShape()))
            for (int i = 0; i < c->getNumChildShapes(); ++i)
                h.children.push_back(c->getChildTransform(i));
        return h;
    }
    void put(btCollisionWorld& into) const {
        object->setWorldTransform(world);
        object->setInterpolationWorldTransform(interpolation);
        if (!children.empty()) {
            auto* c = static_cast<btCompoundShape*>(object->getCollisionShape());
            for (int i = 0; i < static_cast<int>(children.size()); ++i)
                c->updateChildTransform(i, children[static_cast<size_t>(i)], false);
            c->recalculateLocalAabb();
        }
        into.updateSingleAabb(object);
    }
};

// The calls of one side, added up over its runs.
struct CallCount {
    eng::BulletCalls bullet;
    long long crowd = 0;
    long long runs = 0;

    void report(benchmark::State& state, const std::string& side) const {
        const double n = runs > 0 ? static_cast<double>(runs) : 1;
        auto put = [&](const char* name, long long v) {
            state.counters[side + "_" + name] = static_cast<double>(v) / n;
        };
        put("place", bullet.placed);
        put("interpolate", bullet.interpolated);
        put("wake", bullet.woken);
        put("child", bullet.children);
        put("local_aabb", bullet.localAabbs);
        put("aabb", bullet.aabbs);
        put("step", bullet.steps);
        put("ray", bullet.rays);
        put("sweep", bullet.sweeps);
        put("contact", bullet.contacts);
        put("crowd", crowd);
    }
};

// Our side's calls over one frame: what the world and the crowd counted meanwhile.
template <class Frame>
void countOurs(CallCount& ours, Frame&& frame) {
    eng::BulletCalls a = eng::PhysicsSystem::get().calls();
    long long crowd = eng::NavigationSystem::get().crowdUpdates();
    frame();
    const eng::BulletCalls& b = eng::PhysicsSystem::get().calls();
    eng::BulletCalls& o = ours.bullet;
    o.placed += b.placed - a.placed;
    o.interpolated += b.interpolated - a.interpolated;
    o.woken += b.woken - a.woken;
    o.children += b.children - a.children;
    o.localAabbs += b.localAabbs - a.localAabbs;
    o.aabbs += b.aabbs - a.aabbs;
    o.steps += b.steps - a.steps;
    o.rays += b.rays - a.rays;
    o.sweeps += b.sweeps - a.sweeps;
    o.contacts += b.contacts - a.contacts;
    ours.crowd += eng::NavigationSystem::get().crowdUpdates() - crowd;
    ++ours.runs;
}

class PlacingReplay {
  public:
    // Off the clock: one frame of the game (`frame`), recording what our sync
    // places in it and where each object it places was before it; then those
    // objects are put back there, ready for the library side to place them again.
    template <class Frame>
    void record(Frame&& frame) {
        eng::PhysicsSystem& s = eng::PhysicsSystem::get();
        btCollisionObjectArray& all = s.world().getCollisionObjectArray();
        held_.clear();
        for (int i = 0; i < all.size(); ++i)
            if (btRigidBody* o = btRigidBody::upcast(all[i])) held_.emplace(o, HeldPose::of(o));
        Recorded& r = frame_;
        r.calls.clear();
        r.before.clear();
        r.lives.clear();
        r.rays.clear();
        s.logPlacing(&r.calls);
        s.logRays(&r.rays);
        frame();
        s.logPlacing(nullptr);
        s.logRays(nullptr);
        seen_.clear();
        for (const eng::Placing& c : r.calls) {
            if (!c.object || !seen_.insert(c.object).second) continue;
            auto it = held_.find(c.object);
            // Made during the frame: it starts where it was made.
            r.before.push_back(it != held_.end() ? it->second : HeldPose::of(c.object));
            r.lives.push_back(c.life);
        }
        putBack(s.world());
    }

    // The recorded frame's calls, with `step` made for each of its steps.
    template <class Step>
    void replay(btCollisionWorld& world, CallCount& made, Step&& step) {
        const Recorded& r = frame_;
        eng::BulletCalls& n = made.bullet;
        for (const eng::Placing& c : r.calls) {
            if (c.kind == eng::Placing::Step) {
                step();
                continue;
            }
            if (!c.life->alive) {
                ++gone_;
                continue;
            }
            btRigidBody& o = *c.object;
            switch (c.kind) {
                case eng::Placing::Place:
                    o.setWorldTransform(pose(c));
                    ++n.placed;
                    break;
                case eng::Placing::Interpolate:
                    o.setInterpolationWorldTransform(o.getWorldTransform());
                    ++n.interpolated;
                    break;
                case eng::Placing::Wake:
                    o.activate(true);
                    ++n.woken;
                    break;
                case eng::Placing::Child:
                    static_cast<btCompoundShape*>(o.getCollisionShape())
                        ->updateChildTransform(c.child, pose(c), false);
                    ++n.children;
                    break;
                case eng::Placing::LocalAabb:
                    static_cast<btCompoundShape*>(o.getCollisionShape())->recalculateLocalAabb();
                    ++n.localAabbs;
                    break;
                case eng::Placing::Aabb:
                    world.updateSingleAabb(&o);
                    ++n.aabbs;
                    break;
                case eng::Placing::Step:
                    break;
            }
        }
    }

    // The recorded frame's rays, each meeting everything it passes (the game's
    // filter by layer only narrows what its rays report).
    void castRays(btCollisionWorld& world, CallCount& made) const {
        struct Closest : btCollisionWorld::ClosestRayResultCallback {
            using ClosestRayResultCallback::ClosestRayResultCallback;
            bool needsCollision(btBroadphaseProxy*) const override { return true; }
        };
        struct All : btCollisionWorld::AllHitsRayResultCallback {
            using AllHitsRayResultCallback::AllHitsRayResultCallback;
            bool needsCollision(btBroadphaseProxy*) const override { return true; }
        };
        for (const eng::RayQuery& q : frame_.rays) {
            btVector3 from = eng::bt::vec(q.from), to = eng::bt::vec(q.to);
            if (q.all) {
                All cb(from, to);
                world.rayTest(from, to, cb);
                benchmark::DoNotOptimize(cb.m_hitFractions.size());
            } else {
                Closest cb(from, to);
                world.rayTest(from, to, cb);
                benchmark::DoNotOptimize(cb.m_closestHitFraction);
            }
            ++made.bullet.rays;
        }
    }

    // Off the clock: every object back where our side left it.
    void finish(btCollisionWorld& world) {
        for (const HeldPose& h : left_) h.put(world);
    }

    // Both sides' call counts, and the calls not made again because the component
    // they were made for is gone, as the benchmark's counters.
    void report(benchmark::State& state, const CallCount& ours, const CallCount& library) const {
        ours.report(state, "ours");
        library.report(state, "library");
        state.counters["library_gone"] = static_cast<double>(gone_);
    }

  private:
    // The recorded frame's objects where it found them.
    void putBack(btCollisionWorld& world) {
        Recorded& r = frame_;
        left_.clear();
        for (size_t i = 0; i < r.before.size(); ++i) {
            if (!r.lives[i]->alive) continue;
            left_.push_back(HeldPose::of(r.before[i].object));
            r.before[i].put(world);
        }
    }

    struct Recorded {
        std::vector<eng::Placing> calls;
        std::vector<HeldPose> before;
        std::vector<std::shared_ptr<eng::Lifetime>> lives;
        std::vector<eng::RayQuery> rays;
    };
    static btTransform pose(const eng::Placing& c) { return eng::bt::pose(c.position, c.rotation); }

    Recorded frame_;
    std::unordered_map<const btCollisionObject*, HeldPose> held_;
    std::unordered_set<const btCollisionObject*> seen_;
    std::vector<HeldPose> left_;
    long long gone_ = 0;
};

}  // namespace bench
