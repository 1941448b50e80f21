#pragma once
// Timed routines: C++20 coroutines run by the engine, owned by a component.
//
//   eng::Routine GamePlay::blink() {
//       co_await eng::WaitForSeconds{0.5f};   // scaled game time
//       co_await eng::NextFrame{};
//   }
//   startRoutine(blink());
//
// A routine runs at once until its first wait. Deactivating the owner's object
// or destroying the owner ends it; disabling only the component does not.
// Scaled waits stand still while the time scale is 0.
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace eng {

enum class WaitKind {
    None,
    NextFrame,
    Seconds,
    RealSeconds,
    FixedStep,
    EndOfFrame,
    Until,
    Routine
};

struct WaitRequest {
    WaitKind kind = WaitKind::None;
    float seconds = 0;
    std::function<bool()> until;
};

class Routine;

namespace detail {
struct RoutinePromise;
struct WaitAwaiter {
    WaitRequest request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<RoutinePromise> h) noexcept;
    void await_resume() const noexcept {}
};
}  // namespace detail

struct WaitForSeconds {
    float seconds;
};
struct WaitForSecondsRealtime {
    float seconds;
};
struct NextFrame {};
struct WaitForFixedUpdate {};
struct WaitForEndOfFrame {};
struct WaitUntil {
    std::function<bool()> condition;
};
struct WaitWhile {
    std::function<bool()> condition;
};

class Routine {
  public:
    using promise_type = detail::RoutinePromise;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle release() { return std::exchange(h_, {}); }
    explicit operator bool() const { return static_cast<bool>(h_); }

    // `co_await child();` runs the child routine and resumes when it has ended.
    bool await_ready() const noexcept { return !h_; }
    void await_suspend(std::coroutine_handle<promise_type> parent) noexcept;
    void await_resume() const noexcept {}

  private:
    Handle h_;
};

namespace detail {
struct RoutinePromise {
    WaitRequest wait;
    Routine::Handle child;  // a nested routine waiting to be scheduled
    std::exception_ptr error;

    Routine get_return_object() { return Routine{Routine::Handle::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    auto await_transform(WaitForSeconds w) { return make(WaitKind::Seconds, w.seconds); }
    auto await_transform(WaitForSecondsRealtime w) {
        return make(WaitKind::RealSeconds, w.seconds);
    }
    auto await_transform(NextFrame) { return make(WaitKind::NextFrame, 0); }
    auto await_transform(WaitForFixedUpdate) { return make(WaitKind::FixedStep, 0); }
    auto await_transform(WaitForEndOfFrame) { return make(WaitKind::EndOfFrame, 0); }
    auto await_transform(WaitUntil w) {
        return WaitAwaiter{{WaitKind::Until, 0, std::move(w.condition)}};
    }
    auto await_transform(WaitWhile w) {
        auto c = std::move(w.condition);
        return WaitAwaiter{{WaitKind::Until, 0, [c] { return !c(); }}};
    }
    Routine&& await_transform(Routine&& r) { return std::move(r); }

  private:
    static WaitAwaiter make(WaitKind k, float s) { return WaitAwaiter{{k, s, {}}}; }
};

inline void WaitAwaiter::await_suspend(std::coroutine_handle<RoutinePromise> h) noexcept {
    h.promise().wait = std::move(request);
}
}  // namespace detail

inline void Routine::await_suspend(std::coroutine_handle<promise_type> parent) noexcept {
    parent.promise().child = release();
    parent.promise().wait = WaitRequest{WaitKind::Routine, 0, {}};
}

// Identifies a started routine so it can be stopped; 0 means none.
using RoutineId = unsigned long long;

}  // namespace eng
