#pragma once
// Runs our call and the same call made straight on the library, turn about (each
// goes first every other time, so neither always finds the caches warm), and
// reports both times and their ratio (ours over the library's) as counters.
// `beforeLibrary` and `afterLibrary`, if given, run around the library's call off
// the clock (setting up what it works on, and putting back what ours works on).
#include <benchmark/benchmark.h>

#include <chrono>

namespace bench {

template <class Ours, class Library, class Before, class After>
void compare(benchmark::State& state, Ours&& ours, Library&& library, const char* libraryName,
             Before&& beforeLibrary, After&& afterLibrary) {
    using Clock = std::chrono::steady_clock;
    double tOurs = 0, tLib = 0;
    bool oursFirst = true;
    auto timed = [](auto& f) {
        auto a = Clock::now();
        f();
        return std::chrono::duration<double>(Clock::now() - a).count();
    };
    for (auto _ : state) {
        if (oursFirst) tOurs += timed(ours);
        beforeLibrary();
        tLib += timed(library);
        afterLibrary();
        if (!oursFirst) tOurs += timed(ours);
        oursFirst = !oursFirst;
    }
    state.counters["ours_us"] = benchmark::Counter(tOurs * 1e6, benchmark::Counter::kAvgIterations);
    state.counters[std::string(libraryName) + "_us"] =
        benchmark::Counter(tLib * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = tLib > 0 ? tOurs / tLib : 0;
}

template <class Ours, class Library>
void compare(benchmark::State& state, Ours&& ours, Library&& library, const char* libraryName) {
    compare(
        state, ours, library, libraryName, [] {}, [] {});
}

}  // namespace bench
