// Each campaign level's start view as the player first sees it, drawn by Mesa's
// software driver at 1280x720, quality 3: the frame time and what it draws. The
// busiest levels are the ones to watch on a phone.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "bench/game_level.hpp"
#include "engine/platform/screen.hpp"
#include "engine/render/offscreen_context.hpp"
#include "engine/render/quality_settings.hpp"

namespace {

eng::RenderSystem& renderer() {
    static eng::RenderSystem* r = [] {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        eng::Screen::setSize(1280, 720);
        std::string err;
        static auto context = eng::OffscreenContext::create(&err);
        if (!context) throw std::runtime_error("no offscreen GL context: " + err);
        bench_level::setUp(eng::RenderSystem::createGL(eng::RenderSystem::Output::Offscreen));
        return eng::RenderSystem::current();
    }();
    return *r;
}

void frame() {
    eng::Engine::get().frame(1.0f / 60);
    glFinish();  // the software driver's work is part of the frame
}

void BM_LevelStartView(benchmark::State& state) {
    eng::RenderSystem& r = renderer();
    eng::QualitySettings::setQualityLevel(3);
    bench_level::startCampaignLevel(static_cast<int>(state.range(0)));
    frame();
    for (auto _ : state) frame();
    state.counters["triangles"] = static_cast<double>(r.stats().triangles);
    state.counters["draw_calls"] = r.stats().drawCalls;
}
BENCHMARK(BM_LevelStartView)
    ->ArgName("level")
    ->DenseRange(1, 30)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
