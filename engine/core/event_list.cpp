#include "engine/core/event_list.hpp"

#include "engine/core/game_object.hpp"
#include "engine/platform/log.hpp"

namespace eng {

void EventList::invoke() const {
    // Copy: a call may change the list (or destroy its owner).
    std::vector<EventEntry> calls = entries;
    for (const EventEntry& e : calls) {
        GameObject* g = e.target.get();
        if (!g) continue;
        if (e.component.empty()) {
            if (e.op == "SetActive") g->setActive(e.arg.b);
            continue;
        }
        Component* c = g->getComponent(e.component);
        if (!c) {
            logWarning("no " + e.component + " on '" + g->name + "' for " + e.op);
            continue;
        }
        c->callOperation(e.op, e.arg);
    }
}

}  // namespace eng
