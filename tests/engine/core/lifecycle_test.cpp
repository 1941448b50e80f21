/*
 * Checks when the engine calls a component's hooks and what references read once their object is
 * destroyed. A test loads a scene from JSON text or builds objects in code, advances the engine
 * with frames(n) at 0.02 s a frame, and compares the calls noted in the shared list probe::calls()
 * with the expected order. Notes pile up at the end of that list, so a test clears it before a
 * stretch it wants to see alone.
 */
#include <algorithm>

#include "fixture.hpp"

using probe::callsOf;
using probe::LifecycleProbe;
using Calls = std::vector<std::string>;

namespace {
// A is active and logs as "a"; B starts inactive and logs as "b", so one text serves tests of both
// states.
const char* kTwoObjects = R"({"objects": [
  {"name": "A", "components": [{"type": "LifecycleProbe", "label": "a"}]},
  {"name": "B", "active": false, "components": [{"type": "LifecycleProbe", "label": "b"}]}
]})";
}

using Lifecycle = World;

TEST_F(Lifecycle, HooksRunInFrameOrderAndEndWithDestruction) {
    load(kTwoObjects);
    // Loading alone runs awake and onEnable; start waits for the first frame.
    EXPECT_EQ(callsOf("a"), (Calls{"awake", "onEnable"}));
    frames(1);  // 0.02 s is exactly one physics step
    EXPECT_EQ(callsOf("a"),
              (Calls{"awake", "onEnable", "start", "update", "fixedUpdate", "lateUpdate"}));
    probe::calls().clear();
    eng::destroy(*at("A"));
    EXPECT_TRUE(callsOf("a").empty()) << "destruction waits for the end of the frame";
    frames(1);
    // An object marked for destruction still gets a full frame of updates before onDisable and
    // onDestroy.
    EXPECT_EQ(callsOf("a"),
              (Calls{"update", "fixedUpdate", "lateUpdate", "onDisable", "onDestroy"}));
}

TEST_F(Lifecycle, ObjectCreatedInactiveWakesOnFirstActivation) {
    load(kTwoObjects);
    frames(2);
    // Not even awake has run: an inactive object holds back its components' whole start-up.
    EXPECT_TRUE(callsOf("b").empty());
    at("B")->setActive(true);
    // Both hooks run inside setActive itself, with no frame in between; start is left to the next
    // frame.
    EXPECT_EQ(callsOf("b"), (Calls{"awake", "onEnable"}));
    frames(1);
    EXPECT_EQ(callsOf("b"),
              (Calls{"awake", "onEnable", "start", "update", "fixedUpdate", "lateUpdate"}));
    // Off and on with no frame between are not merged: the log shows both onDisable and onEnable,
    // and no second start.
    at("B")->setActive(false);
    at("B")->setActive(true);
    frames(1);
    // Awake and start run once; enable and disable on every switch.
    EXPECT_EQ(callsOf("b"),
              (Calls{"awake", "onEnable", "start", "update", "fixedUpdate", "lateUpdate",
                     "onDisable", "onEnable", "update", "fixedUpdate", "lateUpdate"}));
}

TEST_F(Lifecycle, DisabledComponentWakesButIsNotEnabledOrStarted) {
    load(
        R"({"objects": [{"name": "A", "components": [{"type": "LifecycleProbe", "label": "a", "enabled": false}]}]})");
    frames(2);
    // Awake depends on the object being active, onEnable and start on the component being enabled
    // as well.
    EXPECT_EQ(callsOf("a"), (Calls{"awake"}));
    comp<LifecycleProbe>("A")->setEnabled(true);
    frames(1);
    EXPECT_EQ(callsOf("a"),
              (Calls{"awake", "onEnable", "start", "update", "fixedUpdate", "lateUpdate"}));
}

TEST_F(Lifecycle, CopiesMadeAtRunTimeWakeAtOnce) {
    load(kTwoObjects);
    frames(1);
    probe::calls().clear();
    // The copy's awake and onEnable run before instantiate returns, so they are logged under the
    // copied label "a". Relabelling it afterwards affects later calls only.
    eng::GameObject* copy = eng::instantiate(*at("A"));
    EXPECT_EQ(copy->name, "A(Clone)");
    copy->getComponent<LifecycleProbe>()->label = "copy";  // label was copied as "a"
    EXPECT_EQ(callsOf("a"), (Calls{"awake", "onEnable"}));
    probe::calls().clear();
    frames(1);
    EXPECT_EQ(callsOf("copy"), (Calls{"start", "update", "fixedUpdate", "lateUpdate"}));
    // A copy of an inactive object stays asleep.
    eng::GameObject* asleep = eng::instantiate(*at("B"));
    EXPECT_FALSE(asleep->activeSelf());
    // Searches the raw list, whose entries have the form label:hook, since the sleeping copy would
    // have logged under B's label.
    EXPECT_EQ(std::count(probe::calls().begin(), probe::calls().end(), "b:awake"), 0);
}

TEST_F(Lifecycle, ChildrenFollowTheirParentsActivity) {
    load(R"({"objects": [{"name": "P", "children": [
        {"name": "C", "components": [{"type": "LifecycleProbe", "label": "c"}]}]}]})");
    frames(1);
    at("P")->setActive(false);
    // The child's own switch stays on; only the state combined with its parents' goes off. That is
    // what lets it come back with the parent.
    EXPECT_TRUE(at("P/C")->activeSelf());
    EXPECT_FALSE(at("P/C")->activeInHierarchy());
    int updates = comp<LifecycleProbe>("P/C")->updates;
    frames(3);
    EXPECT_EQ(comp<LifecycleProbe>("P/C")->updates, updates);
    EXPECT_EQ(callsOf("c").back(), "onDisable");
}

TEST_F(Lifecycle, ComponentAddedAtRunTimeRunsItsHooks) {
    auto* g = eng::Engine::get().createObject("Late");
    auto* p = g->addComponent<LifecycleProbe>();
    // No label was given, so the calls appear under the probe's default label, "probe".
    EXPECT_EQ(callsOf("probe"), (Calls{"awake", "onEnable"}));
    frames(1);
    EXPECT_EQ(p->updates, 1);
    EXPECT_EQ(g->getComponent("LifecycleProbe"), p);
}

TEST_F(Lifecycle, PhysicsStepsFollowScaledTime) {
    load(kTwoObjects);
    eng::Time::setFixedDeltaTime(0.01f);
    frames(1);  // 0.02 s: two steps
    // Keeps one local vector, so that begin and end belong to the same list.
    auto fixed = [] {
        auto c = callsOf("a");
        return std::count(c.begin(), c.end(), "fixedUpdate");
    };
    EXPECT_EQ(fixed(), 2);
    // At scale 0 no scaled time builds up, so five frames add no physics step.
    eng::Time::setTimeScale(0);
    frames(5);
    EXPECT_EQ(fixed(), 2);
    // Two frames at half speed give 2 x 0.02 x 0.5 = 0.02 s, which is two steps of 0.01 s: 2 + 2 =
    // 4.
    eng::Time::setTimeScale(0.5f);
    frames(2);
    EXPECT_EQ(fixed(), 4);
    // Puts back the step length at which one frame is one physics step, as the hook order tests
    // expect.
    eng::Time::setFixedDeltaTime(0.02f);
}

namespace {
// Nothing assigns gone, so each update goes through an empty reference and throws.
class Throws : public eng::Component {
    ENG_COMPONENT(Throws)
    eng::Ref<eng::GameObject> gone;
    void update() override { gone->setActive(false); }
};
void Throws::describe(eng::TypeBuilder<Throws>&) {}
}  // namespace

using References = World;

TEST_F(References, DestroyedTargetsReadAsAbsentAfterTheFrame) {
    load(R"({"objects": [
      {"name": "Target", "components": [{"type": "LifecycleProbe"}], "children": [{"name": "Part"}]},
      {"name": "Holder", "components": [{"type": "RefHolder", "target": "Target", "point": "Target/Part",
                                          "probe": "Target"}]}]})");
    auto* h = comp<probe::RefHolder>("Holder");
    // The three fields cover the kinds of reference: an object, a transform on a child, and a
    // component.
    ASSERT_TRUE(h->target && h->point && h->probe);
    eng::Ref<eng::GameObject> part = at("Target/Part");
    eng::destroy(*h->target);
    EXPECT_TRUE(h->target) << "still there until the end of the frame";
    frames(1);
    EXPECT_FALSE(h->target);
    EXPECT_FALSE(h->point);
    EXPECT_FALSE(h->probe);
    EXPECT_FALSE(part) << "children die with their parent";
    EXPECT_TRUE(h->target == nullptr);
    // Following a dead reference throws instead of reaching into the destroyed object.
    EXPECT_THROW(h->target->setActive(true), eng::MissingReference);
}

TEST_F(References, ExceptionInAHookIsLoggedAndTheFrameGoesOn) {
    load(
        R"({"objects": [{"name": "Holder", "components": [{"type": "RefHolder"}, {"type": "LifecycleProbe"}]}]})");
    // A missing target inside one hook must not stop the others.
    at("Holder")->addComponent<Throws>();
    // The throwing component was added last, so the probe's second update shows that the exception
    // in frame one did not end the run.
    frames(2);
    EXPECT_EQ(comp<LifecycleProbe>("Holder")->updates, 2);
}

TEST_F(References, DelayedDestructionUsesScaledTime) {
    load(kTwoObjects);
    eng::Ref<eng::GameObject> a = at("A");
    eng::destroy(*a, 0.1f);
    // Four frames fall short of the 0.1 s delay; the fifth reaches it.
    frames(4);  // 0.08 s
    EXPECT_TRUE(a);
    frames(1);
    EXPECT_FALSE(a);
}

TEST_F(References, DelayedDestructionCanBeCalledOff) {
    load(kTwoObjects);
    eng::Ref<eng::GameObject> a = at("A");
    eng::Ref<LifecycleProbe> probe = comp<LifecycleProbe>("B");
    // Two requests are pending on A at once, and a single cancelDestroy must clear both.
    eng::destroy(*a, 0.1f);
    eng::destroy(*a, 0.2f);
    eng::destroy(*probe, 0.1f);
    EXPECT_TRUE(eng::cancelDestroy(*a)) << "calls off both";
    EXPECT_TRUE(eng::cancelDestroy(*probe));
    EXPECT_FALSE(eng::cancelDestroy(*a)) << "nothing left to call off";
    // Runs past the longer delay of 0.2 s, so a request left behind would have fired by now.
    frames(15);  // 0.3 s
    EXPECT_TRUE(a);
    EXPECT_TRUE(probe);
    // A destruction asked for again after that keeps its own delay.
    eng::destroy(*a, 0.1f);
    // Five frames make 0.1 s counted from the new call, not from the cancelled ones.
    frames(5);
    EXPECT_FALSE(a);
}

namespace {
// Notes its updates; when armed, switches other components from its update.
class Switcher : public eng::Component {
    ENG_COMPONENT(Switcher)
    std::string label;
    // Works once: update clears it before switching, so the lists are applied in a single frame.
    bool armed = false;
    std::vector<eng::Ref<eng::Component>> on, off;
    void update() override {
        // Logs the bare label without a hook name, so a frame's calls join into a string such as
        // "abcd".
        probe::calls().push_back(label);
        if (!armed) return;
        armed = false;
        // Off comes before on, so a component in both lists ends up enabled.
        for (auto& c : off) c->setEnabled(false);
        for (auto& c : on) c->setEnabled(true);
    }
};
ENG_REGISTER(Switcher)
void Switcher::describe(eng::TypeBuilder<Switcher>&) {}
}  // namespace

// The per-frame calls keep creation order, whatever is switched in between: a
// component switched on by an update is reached in that frame when it comes later,
// in the next when it came before; one switched off is not called again.
TEST_F(Lifecycle, SwitchingComponentsFromAnUpdateKeepsCreationOrder) {
    auto& e = eng::Engine::get();
    auto make = [&](const char* label) {
        auto* s = e.createObject(label)->addComponent<Switcher>();
        s->label = label;
        return s;
    };
    Switcher *a = make("a"), *b = make("b"), *c = make("c"), *d = make("d");
    auto frame = [&] {
        probe::calls().clear();
        frames(1);
        std::string out;
        for (const std::string& s : probe::calls()) out += s;
        return out;
    };
    EXPECT_EQ(frame(), "abcd");
    b->setEnabled(false);
    d->gameObject().setActive(false);
    EXPECT_EQ(frame(), "ac");
    c->armed = true;
    c->on = {b, d};
    d->gameObject().setActive(true);  // back on: d is on again by its object
    // a has already been called when c switches it off, so it still shows in this frame and is
    // missing from the next.
    c->off = {a};
    EXPECT_EQ(frame(), "acd") << "b comes before c and waits; d comes after";
    EXPECT_EQ(frame(), "bcd");
    d->armed = true;
    // b and c have both run by the time d acts. b is gone from the next frame, while c, in both
    // lists, stays.
    d->off = {b, c};
    d->on = {c};
    EXPECT_EQ(frame(), "bcd") << "c off and on again in one frame: still called once";
    EXPECT_EQ(frame(), "cd");
    e.destroy(*c);
    // a returns to its old place ahead of d, although it was switched on last.
    a->setEnabled(true);
    EXPECT_EQ(frame(), "ad");
    auto* late = make("e");
    // The parent comes first in creation order, but e keeps its own place at the end: the
    // hierarchy does not affect the order.
    late->transform().setParent(&a->transform());
    EXPECT_EQ(frame(), "ade") << "made later, called later";
}
