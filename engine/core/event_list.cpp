#include "engine/core/event_list.hpp"

#include "engine/core/assert.hpp"
#include "engine/core/game_object.hpp"
#include "engine/platform/log.hpp"

namespace eng {

namespace {
// Why `arg` cannot be the argument of `op`, or empty.
std::string misfit(const OpInfo& op, const OpArg& arg) {
    if (arg.kind != op.arg) return "the argument does not fit " + op.name;
    if (op.arg == ArgKind::Object && !dynamic_cast<GameObject*>(arg.ref.get()))
        return op.name + " needs an object";
    if (op.arg == ArgKind::Component) {
        auto* c = dynamic_cast<Component*>(arg.ref.get());
        if (!c || !c->type().derivesFrom(*op.argType()))
            return op.name + " needs a " + op.argType()->name;
    }
    return "";
}
}  // namespace

void EventList::add(Component& target, OpName op, OpArg arg, SourcePlace where) {
    const TypeInfo& type = target.type();
    const OpInfo* info = type.op(op.str());
    if (!ENG_ASSERT_AT(info, type.name + " has no operation \"" + std::string(op.str()) + "\"",
                       where))
        return;
    std::string why = misfit(*info, arg);
    if (!ENG_ASSERT_AT(why.empty(), type.name + "." + info->name + ": " + why, where)) return;
    entries.push_back({&target.gameObject(), type.name, info->name, std::move(arg)});
}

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
        // Files and add() check their entries; one that still misses was
        // written into `entries` by hand.
        ENG_ASSERT(c->callOperation(e.op, e.arg),
                   e.component + " has no operation \"" + e.op + "\" (event list)");
    }
}

}  // namespace eng
