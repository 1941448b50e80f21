/*
 * Backs the probe components with one process-wide log of hook calls and tells the engine which of
 * their members can be filled from JSON or called by name. The strings given to field and op are
 * the spellings that scene files, event entries and expected error texts in the tests use, so a
 * rename here has to be matched there. Hooks append to the log through calls(), and callsOf()
 * reads back one label's share of it.
 */
#include "probes.hpp"

#include "engine/platform/log.hpp"

namespace probe {

// The local static is built on first use, so a hook may log at any time. The reference lets
// callers append to or clear the one shared list.
std::vector<std::string>& calls() {
    static std::vector<std::string> c;
    return c;
}

// Searching backwards from position 0 tests only the start of the entry. With label "a", "a:awake"
// yields "awake" while "ab:awake" is skipped, because the colon is part of the prefix.
std::vector<std::string> callsOf(const std::string& label) {
    std::vector<std::string> out;
    for (auto& c : calls())
        if (c.rfind(label + ":", 0) == 0) out.push_back(c.substr(label.size() + 1));
    return out;
}

void LifecycleProbe::Say(std::string s) { eng::logInfo(s); }

ENG_REGISTER(LifecycleProbe)
void LifecycleProbe::describe(eng::TypeBuilder<LifecycleProbe>& t) {
    t.field("label", &LifecycleProbe::label)
        .field("pings", &LifecycleProbe::pings)
        .field("total", &LifecycleProbe::total)
        .field("updates", &LifecycleProbe::updates)
        .op("Ping", &LifecycleProbe::Ping)
        .op("Add", &LifecycleProbe::Add)
        .op("SetLabel", &LifecycleProbe::SetLabel)
        .op("Say", &LifecycleProbe::Say);
}

// A waypoint is a plain record inside RefHolder::route, so it is described but not registered as a
// component.
void Waypoint::describe(eng::TypeBuilder<Waypoint>& t) {
    t.field("at", &Waypoint::at).field("wait", &Waypoint::wait).field("marker", &Waypoint::marker);
}

ENG_REGISTER(RefHolder)
void RefHolder::describe(eng::TypeBuilder<RefHolder>& t) {
    // The writer test expects point, list, armed in this order although its input puts armed
    // first; keep the sequence when adding fields.
    t.field("target", &RefHolder::target)
        .field("point", &RefHolder::point)
        .field("probe", &RefHolder::probe)
        .field("list", &RefHolder::list)
        .field("route", &RefHolder::route)
        .field("spawn", &RefHolder::spawn)
        .field("onFire", &RefHolder::onFire)
        .field("mood", &RefHolder::mood)
        .field("tint", &RefHolder::tint)
        .field("turn", &RefHolder::turn)
        .field("maxHp", &RefHolder::maxHp)
        .field("armed", &RefHolder::armed)
        .field("aimed", &RefHolder::aimed)
        .field("paired", &RefHolder::paired)
        .op(Op::Fire, &RefHolder::Fire)
        .op(Op::Aim, &RefHolder::Aim)
        .op(Op::Pair, &RefHolder::Pair);
}

}  // namespace probe
