// Each campaign level's start view as the player first sees it, drawn by Mesa's
// software driver at 1280x720, quality 3: the frame time and what it draws. The
// busiest levels are the ones to watch on a phone.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <string>

#include "bench/game_level.hpp"
#include "bench/render/offscreen_level.hpp"
#include "engine/render/quality_settings.hpp"

namespace {

using bench_render::frame;
using bench_render::renderer;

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
