#pragma once
// The clocks behind eng::Time, advanced by the engine. Double precision so that
// long runs of small frames do not drift.
namespace eng::detail {

struct TimeState {
    double time = 0;
    double unscaledTime = 0;
    double fixedTime = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    int frameCount = 0;
    bool inFixedStep = false;
};

TimeState& timeState();

}  // namespace eng::detail
