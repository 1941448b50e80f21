#pragma once
// What the operating system tells a running game about its own life: the window
// lost or got back the focus, the app goes to the background or comes back,
// memory runs low, the app is about to end. The window reports them as SDL
// hands them over (on a desktop and on phones alike); tests and the automation
// driver post them by hand.
//
// Listeners are called at once, on the thread that posts: the frame thread on a
// desktop. A phone may end the process soon after EnteringBackground or
// Terminating, so whatever must be kept is written in the listener itself.
#include <functional>

namespace eng {

enum class AppEvent {
    FocusLost,
    FocusGained,
    EnteringBackground,
    EnteredForeground,
    LowMemory,
    Terminating,
};

class AppEvents {
  public:
    using Listener = std::function<void(AppEvent)>;

    // Until the returned subscription is dropped (or reset).
    class Subscription {
      public:
        Subscription() = default;
        explicit Subscription(int id) : id_(id) {}
        Subscription(Subscription&& o) noexcept : id_(o.id_) { o.id_ = 0; }
        Subscription& operator=(Subscription&& o) noexcept;
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        ~Subscription() { reset(); }
        void reset();

      private:
        int id_ = 0;
    };

    [[nodiscard]] static Subscription listen(Listener listener);
    // Every listener in the order they began to listen.
    static void post(AppEvent event);
    // The event named as the driver writes it ("focus-lost", "background",
    // "foreground", "lowmemory", "terminating", "focus-gained"); false when unknown.
    static bool fromName(const char* name, AppEvent& out);
};

}  // namespace eng
