/*
 * Gives game code read access to the one shared TimeState, narrowing its clocks to float, and
 * clamps the settings written to it. time() and deltaTime() switch to the fixed clock while
 * inFixedStep is set; the scheduler reads the state directly, so its waits do not switch.
 */
#include "engine/core/time.hpp"

#include <algorithm>

#include "engine/core/internal/time_state.hpp"

namespace eng {

namespace detail {
TimeState& timeState() {
    // Built on first use, so it is ready even for static initializers in other files.
    static TimeState s;
    return s;
}
}  // namespace detail

using detail::timeState;

float Time::time() {
    return static_cast<float>(timeState().inFixedStep ? timeState().fixedTime : timeState().time);
}
float Time::deltaTime() {
    const auto& s = timeState();
    return s.inFixedStep ? s.fixedDeltaTime : s.deltaTime;
}
float Time::unscaledTime() { return static_cast<float>(timeState().unscaledTime); }
float Time::unscaledDeltaTime() { return timeState().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return timeState().fixedDeltaTime; }
float Time::fixedTime() { return static_cast<float>(timeState().fixedTime); }
float Time::timeScale() { return timeState().timeScale; }
int Time::frameCount() { return timeState().frameCount; }
bool Time::inFixedStep() { return timeState().inFixedStep; }
void Time::setTimeScale(float s) { timeState().timeScale = std::max(0.0f, s); }
// The floor keeps the step above zero.
void Time::setFixedDeltaTime(float dt) { timeState().fixedDeltaTime = std::max(1e-4f, dt); }
void Time::setMaximumDeltaTime(float dt) { timeState().maximumDeltaTime = std::max(1e-4f, dt); }
float Time::maximumDeltaTime() { return timeState().maximumDeltaTime; }

}  // namespace eng
