#pragma once
// Game clocks. Scaled time follows the time scale; unscaled (real) time does not.
// Inside fixedUpdate, deltaTime() is the fixed physics step.
namespace eng {

class Time {
  public:
    static float time();       // scaled seconds since start
    static float deltaTime();  // scaled frame time (the fixed step inside physics)
    static float unscaledTime();
    static float unscaledDeltaTime();
    static float realtimeSinceStartup() { return unscaledTime(); }
    static float fixedDeltaTime();
    static float fixedTime();
    static float timeScale();
    static int frameCount();
    static bool inFixedStep();

    static void setTimeScale(float s);        // 0 stops game time, physics, waits and delayed calls
    static void setFixedDeltaTime(float dt);  // settable at run time
    static void setMaximumDeltaTime(float dt);
    static float maximumDeltaTime();
};

}  // namespace eng
