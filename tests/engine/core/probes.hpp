/*
 * Declares two components for tests: one logs each engine hook it receives, the other holds many
 * kinds of field the loader, cloner and writer must handle. LifecycleProbe turns hooks into
 * "label:hook" entries in the shared list and counts operation calls in plain fields. RefHolder
 * keeps references and an event list whose entries can call back into either component, and stores
 * the arguments it was handed so that a test can compare them.
 */
#pragma once
// Small components that record what the engine does to them.
#include <string>
#include <vector>

#include "engine/assets/template_ref.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/event_list.hpp"

namespace probe {

// Every hook call as "label:hook", in order.
std::vector<std::string>& calls();
// Returns just the hook names of one label, without the prefix, in the order they were logged.
std::vector<std::string> callsOf(const std::string& label);

class LifecycleProbe : public eng::Component {
    ENG_COMPONENT(LifecycleProbe)
    std::string label = "probe";
    // Raised only by Ping, so it counts operation calls apart from the hooks.
    int pings = 0;
    int total = 0;
    // Counted besides the log entry, so a test can compare frame counts without searching strings.
    int updates = 0;

    void Ping() { ++pings; }
    void Add(int n) { total += n; }
    // Affects later entries only; those already logged keep the old prefix.
    void SetLabel(std::string s) { label = std::move(s); }
    void Say(std::string s);

    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void update() override {
        ++updates;
        note("update");
    }
    void fixedUpdate() override { note("fixedUpdate"); }
    void lateUpdate() override { note("lateUpdate"); }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }

  private:
    // Reads the label at the time of the call, so a label set from a file shows up only in hooks
    // that run after loading has filled it.
    void note(const char* hook) { calls().push_back(label + ":" + hook); }
};

// The name list in ENG_ENUM at the end must follow this order.
enum class Mood { Calm, Alert, Panic };

struct Waypoint {
    ENG_RECORD(Waypoint)
    eng::Vec3 at;
    float wait = 0;
    eng::Ref<eng::GameObject> marker;
};

class RefHolder : public eng::Component {
    ENG_COMPONENT(RefHolder)
    eng::Ref<eng::GameObject> target;
    eng::Ref<eng::Transform> point;
    eng::Ref<LifecycleProbe> probe;
    std::vector<eng::Ref<eng::GameObject>> list;
    std::vector<Waypoint> route;
    eng::TemplateRef spawn;
    eng::EventList onFire;
    Mood mood = Mood::Calm;
    eng::Color tint = eng::Color::white();
    eng::Quat turn;
    // The writer leaves out values equal to the default, so a tree with maxHp 100 is written
    // without it.
    int maxHp = 100;
    bool armed = false;

    eng::Ref<eng::GameObject> aimed;  // by Aim
    eng::Ref<LifecycleProbe> paired;  // by Pair

    // Constants shared by registration and by code that builds event entries, so both sides use
    // one spelling.
    struct Op {
        static constexpr eng::OpName Aim{"Aim"};
        static constexpr eng::OpName Pair{"Pair"};
        static constexpr eng::OpName Fire{"Fire"};
    };
    void Fire() { onFire.invoke(); }
    // Taking a reference means the operation cannot run without an object; an entry lacking its
    // argument is refused at load.
    void Aim(eng::GameObject& g) { aimed = &g; }
    void Pair(LifecycleProbe& p) { paired = &p; }
};

}  // namespace probe

ENG_ENUM(probe::Mood, "Calm", "Alert", "Panic")
