#pragma once
// Runs our call and the same call made straight on the library, turn about, and
// reports both times and their ratio (ours over the library's) as counters.
#include <benchmark/benchmark.h>

#include <chrono>

namespace bench {

template <class Ours, class Library>
void compare(benchmark::State& state, Ours&& ours, Library&& library, const char* libraryName) {
    using Clock = std::chrono::steady_clock;
    double tOurs = 0, tLib = 0;
    for (auto _ : state) {
        auto a = Clock::now();
        ours();
        auto b = Clock::now();
        library();
        auto c = Clock::now();
        tOurs += std::chrono::duration<double>(b - a).count();
        tLib += std::chrono::duration<double>(c - b).count();
    }
    state.counters["ours_us"] = benchmark::Counter(tOurs * 1e6, benchmark::Counter::kAvgIterations);
    state.counters[std::string(libraryName) + "_us"] = benchmark::Counter(tLib * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = tLib > 0 ? tOurs / tLib : 0;
}

}  // namespace bench
