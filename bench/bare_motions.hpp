// The bare key sampling of characters' playing motions, for a benchmark's library
// side: each animator's current state (its clip and its own curves) sampled at its
// playhead, the playheads moving on by a frame each time. Each curve is sampled the
// cheapest way there is (a cursor remembering its keys, position and rotation in one
// search), its rotation normalized as a part needs it.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/anim/animator.hpp"

namespace bench {

class BareMotions {
  public:
    // The motion the animator plays now; one without a controller or a state adds none.
    void add(const eng::Animator& a) {
        const eng::AnimatorController* c = a.controller.get();
        int state = c ? c->stateIndex(a.currentStateInfo().name) : -1;
        if (state < 0) return;
        const eng::AnimatorState& s = c->states[static_cast<size_t>(state)];
        float f = a.currentStateInfo().normalizedTime;
        if (const eng::AnimationClip* clip = s.clip.get())
            motions_.push_back({&clip->curves, clip->length, f * clip->length, {}});
        if (!s.curves.empty()) motions_.push_back({&s.curves, s.length, f * s.length, {}});
        for (Motion& m : motions_) m.cursors.resize(m.curves->size());
    }

    void sample(float dt) {
        eng::Vec3 p;
        eng::Quat q;
        for (Motion& m : motions_) {
            m.at = std::fmod(m.at + dt, std::max(m.length, 1e-3f));
            const std::vector<eng::PartCurve>& curves = *m.curves;
            for (size_t i = 0; i < curves.size(); ++i) {
                curves[i].samplePoseUnnormalized(m.at, &p, &q, m.cursors[i]);
                q = q.normalized();
                benchmark::DoNotOptimize(p);
                benchmark::DoNotOptimize(q);
            }
        }
    }

    size_t size() const { return motions_.size(); }

  private:
    struct Motion {
        const std::vector<eng::PartCurve>* curves;
        float length, at;
        std::vector<eng::CurveCursor> cursors;
    };
    std::vector<Motion> motions_;
};

}  // namespace bench
