// The animation of a crowd on its own: 80 characters (dinosaurs, soldiers and
// civilians on their shipped state machines, a third standing, a third walking,
// a third running, every tenth fading between two motions) stepped and posed one
// frame, beside the bare key sampling of the same motions at the same times.
#include <benchmark/benchmark.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "bench/bare_motions.hpp"
#include "bench/physics/compare.hpp"
#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/platform/paths.hpp"

using namespace eng;

namespace {

const char* kControllers[] = {
    "animators/characters/Raptor.json",      "animators/characters/TRex.json",
    "animators/characters/Triceratops.json", "animators/characters/Guard.json",
    "animators/characters/SoldierA.json",    "animators/civilians/Walker.json"};

// A model with one part for every part its controller's motions name.
Animator* model(const std::string& controller, int n) {
    GameObject* o = Engine::get().createObject("Model" + std::to_string(n));
    auto* a = o->addComponent<Animator>();
    a->controller.setPath(controller);
    std::set<std::string> parts;
    for (const AnimatorState& s : a->controller->states) {
        if (const AnimationClip* clip = s.clip.get())
            for (const PartCurve& c : clip->curves) parts.insert(c.part);
        for (const PartCurve& c : s.curves) parts.insert(c.part);
    }
    for (const std::string& p : parts)
        if (p != "." && p.find('/') == std::string::npos)
            Engine::get().createObject(p, &o->transform());
    return a;
}

void BM_CrowdAnimation(benchmark::State& state) {
    paths::setAssetsRoot(std::string(BRAKENFALL_SOURCE_DIR) + "/assets");
    Engine::get().clearScene(true);
    std::vector<Animator*> crowd;
    AnimatorParameterId speed("movementX"), run("IsRun");
    for (int i = 0; i < 80; ++i) {
        Animator* a = model(kControllers[i % 6], i);
        a->awake();
        a->setFloat(speed, static_cast<float>(i % 3));
        a->setBool(run, i % 3 == 2);
        crowd.push_back(a);
    }
    const float dt = 1.0f / 60;
    for (int i = 0; i < 60; ++i)
        for (Animator* a : crowd) a->step(dt);  // everyone in the motion asked for
    // The bare side: each one's playing motion (a state's clip and its own curves).
    bench::BareMotions motions;
    for (Animator* a : crowd) motions.add(*a);
    int frame = 0;
    bench::compare(
        state,
        [&] {
            // Every tenth one fades to another motion and back now and then.
            if (++frame % 30 == 0)
                for (size_t i = 0; i < crowd.size(); i += 10)
                    crowd[i]->crossFade(frame % 60 ? "Walk" : "Idle", 0.2f);
            for (Animator* a : crowd) a->step(dt);
        },
        [&] { motions.sample(dt); }, "bare_sampling");
    state.counters["motions"] = static_cast<double>(motions.size());
    Engine::get().clearScene(true);
}
BENCHMARK(BM_CrowdAnimation)->Unit(benchmark::kMicrosecond);

}  // namespace
