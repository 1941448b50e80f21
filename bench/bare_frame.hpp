// The bare side of a game frame, for a frame benchmark's library side: the work such
// a frame cannot do without, made straight on the libraries.
//   - the crosshair's aim ray, and at each fixed step the player controller's probes
//     (bench/player_queries.hpp) and Bullet's step;
//   - the placing calls our sync made in a frame of the game recorded between ours,
//     made again with the same values around the same steps
//     (bench/placing_replay.hpp);
//   - one Detour crowd update;
//   - the key sampling of every character's playing motion (bench/bare_motions.hpp).
// Its calls are counted beside ours (report: ours_*, library_*).
#pragma once

#include <DetourCrowd.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include "bench/bare_motions.hpp"
#include "bench/placing_replay.hpp"
#include "bench/player_queries.hpp"
#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/time.hpp"
#include "engine/nav/internal/navigation_system.hpp"
#include "engine/physics/internal/physics_system.hpp"

namespace bench {

class BareFrame {
  public:
    // The running level as it stands now: its world, its crowd, its player and the
    // motions its characters play.
    BareFrame()
        : world_(eng::PhysicsSystem::get().world()),
          crowd_(eng::NavigationSystem::get().crowd()),
          queries_(world_) {
        for (eng::Animator* a : eng::findObjectsOfType<eng::Animator>()) motions_.add(*a);
    }
    BareFrame(const BareFrame&) = delete;
    BareFrame& operator=(const BareFrame&) = delete;

    // Off the clock, before each run: one frame of ours recorded for the run to make again.
    template <class Frame>
    void record(Frame&& frame) {
        placing_.record(frame);
    }
    // Off the clock, after each run: the world back as our side left it.
    void finish() { placing_.finish(world_); }

    // One frame of `dt`; `atStep` runs after each of its fixed steps (what else a
    // frame's step cannot do without, such as bullets' sweeps).
    template <class AtStep>
    void run(float dt, AtStep&& atStep) {
        queries_.aimRay(calls_);
        const float step = eng::Time::fixedDeltaTime();
        placing_.replay(world_, calls_, [&] {
            queries_.probes(step, calls_);
            world_.stepSimulation(step, 1, step);
            ++calls_.bullet.steps;
            atStep();
        });
        if (crowd_) {
            crowd_->update(dt, nullptr);
            ++calls_.crowd;
        }
        motions_.sample(dt);
        ++calls_.runs;
    }
    void run(float dt) {
        run(dt, [] {});
    }

    btDiscreteDynamicsWorld& world() { return world_; }
    CallCount& calls() { return calls_; }

    // Both sides' calls per frame, and the motions sampled.
    void report(benchmark::State& state, const CallCount& ours) const {
        placing_.report(state, ours, calls_);
        state.counters["motions"] = static_cast<double>(motions_.size());
    }

  private:
    btDiscreteDynamicsWorld& world_;
    dtCrowd* crowd_;
    PlayerQueries queries_;
    PlacingReplay placing_;
    BareMotions motions_;
    CallCount calls_;
};

}  // namespace bench
