#pragma once
// Runs our call and the same call made straight on the library, turn about (each
// goes first every other time, so neither always finds the caches warm), and
// reports both times and their ratio (ours over the library's) as counters.
#include <benchmark/benchmark.h>

#include <chrono>

namespace bench {

template <class Ours, class Library>
void compare(benchmark::State& state, Ours&& ours, Library&& library, const char* libraryName) {
    using Clock = std::chrono::steady_clock;
    double tOurs = 0, tLib = 0;
    bool oursFirst = true;
    auto timed = [](auto& f) {
        auto a = Clock::now();
        f();
        return std::chrono::duration<double>(Clock::now() - a).count();
    };
    for (auto _ : state) {
        if (oursFirst) {
            tOurs += timed(ours);
            tLib += timed(library);
        } else {
            tLib += timed(library);
            tOurs += timed(ours);
        }
        oursFirst = !oursFirst;
    }
    state.counters["ours_us"] = benchmark::Counter(tOurs * 1e6, benchmark::Counter::kAvgIterations);
    state.counters[std::string(libraryName) + "_us"] =
        benchmark::Counter(tLib * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = tLib > 0 ? tOurs / tLib : 0;
}

}  // namespace bench
