// One frame of a scene with 1,000 objects, each with an empty per-frame component.
#include <benchmark/benchmark.h>

#include "engine/core/engine.hpp"

namespace {

class Idle : public eng::Component {
    ENG_COMPONENT(Idle)
    int frames = 0;
    void update() override { ++frames; }
};
ENG_REGISTER(Idle)
void Idle::describe(eng::TypeBuilder<Idle>&) {}

void BM_FrameWith1000Objects(benchmark::State& state) {
    auto& e = eng::Engine::get();
    e.clearScene(true);
    for (int i = 0; i < 1000; ++i) e.createObject("Obj" + std::to_string(i))->addComponent<Idle>();
    e.frame(1.0f / 60);
    for (auto _ : state) e.frame(1.0f / 60);
    state.SetLabel("time per frame");
    e.clearScene(true);
}
BENCHMARK(BM_FrameWith1000Objects)->Unit(benchmark::kMicrosecond);

}  // namespace
