/*
 * Keeps one process-wide list of listeners and calls them in turn when an event is posted.
 * listen() files a callback under a fresh id, and the Subscription it returns takes that entry out
 * again when reset or destroyed.
 */
#include "engine/platform/app_events.hpp"

#include <cstring>
#include <utility>
#include <vector>

namespace eng {

namespace {
struct Entry {
    int id;
    AppEvents::Listener listener;
};
std::vector<Entry>& listeners() {
    static auto* v = new std::vector<Entry>();  // never destroyed: objects may go later
    return *v;
}
// Starts at 1 because an id of 0 marks a Subscription that holds nothing.
int nextId = 1;
}  // namespace

AppEvents::Subscription& AppEvents::Subscription::operator=(Subscription&& o) noexcept {
    if (this != &o) {
        // Drops the listener held so far, which would otherwise stay in the list with no owner.
        reset();
        id_ = o.id_;
        o.id_ = 0;
    }
    return *this;
}

void AppEvents::Subscription::reset() {
    if (!id_) return;
    auto& v = listeners();
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it->id == id_) {
            v.erase(it);
            break;
        }
    id_ = 0;
}

AppEvents::Subscription AppEvents::listen(Listener listener) {
    int id = nextId++;
    listeners().push_back({id, std::move(listener)});
    return Subscription(id);
}

void AppEvents::post(AppEvent event) {
    // A listener may stop listening (or start) while the event goes round.
    std::vector<int> ids;
    for (const Entry& e : listeners()) ids.push_back(e.id);
    for (int id : ids)
        for (const Entry& e : listeners())
            if (e.id == id) {
                // The callback may erase its own entry or make the vector grow, so a copy is run,
                // and the loop is left at once because its iterators may no longer hold.
                Listener copy = e.listener;
                copy(event);
                break;
            }
}

bool AppEvents::fromName(const char* name, AppEvent& out) {
    static const std::pair<const char*, AppEvent> names[] = {
        {"focus-lost", AppEvent::FocusLost},          {"focus-gained", AppEvent::FocusGained},
        {"background", AppEvent::EnteringBackground}, {"foreground", AppEvent::EnteredForeground},
        {"lowmemory", AppEvent::LowMemory},           {"terminating", AppEvent::Terminating},
    };
    for (const auto& [n, e] : names)
        if (std::strcmp(n, name) == 0) {
            out = e;
            return true;
        }
    return false;
}

}  // namespace eng
