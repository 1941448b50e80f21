/*
 * Tests delayed calls and coroutine routines: when they fire, what stops them and how they order
 * against the engine's hooks. Timed counts calls and records progress in public fields, and Waiter
 * logs hooks and routine steps into one list. Tests start the work, advance whole frames with
 * frames() and read those fields. A frame lasts 0.02 s here, so the expected counts follow from
 * the number of frames.
 */
#include "engine/core/internal/scheduler.hpp"
#include "fixture.hpp"
#include "tests/support/asserts.hpp"

namespace {

class Timed : public eng::Component {
    ENG_COMPONENT(Timed)
    struct Op {
        static constexpr eng::OpName Tick{"Tick"};
    };
    int ticks = 0;
    bool scaledDone = false;
    bool realDone = false;
    int loops = 0;
    std::vector<int> order;

    void Tick() { ++ticks; }
    eng::Routine waitScaled() {
        co_await eng::WaitForSeconds{0.8f};
        scaledDone = true;
    }
    eng::Routine waitReal() {
        co_await eng::WaitForSecondsRealtime{0.8f};
        realDone = true;
    }
    // Never ends by itself: loops is 1 after the start and grows by one each frame, so it tells
    // whether the routine is still being resumed.
    eng::Routine loop() {
        for (;;) {
            ++loops;
            co_await eng::NextFrame{};
        }
    }
    // The numbers pushed by child and parent give the required order 1, 2, 3, 4.
    eng::Routine child() {
        order.push_back(2);
        co_await eng::NextFrame{};
        order.push_back(3);
    }
    eng::Routine parent() {
        order.push_back(1);
        co_await child();
        order.push_back(4);
    }
};
ENG_REGISTER(Timed)
void Timed::describe(eng::TypeBuilder<Timed>& t) {
    // Tick returns nothing and Loop returns a routine; both kinds can be registered as operations.
    t.field("ticks", &Timed::ticks).op(Op::Tick, &Timed::Tick).op("Loop", &Timed::loop);
}

class Waiter : public eng::Component {
    ENG_COMPONENT(Waiter)
    std::vector<std::string> seen;
    void lateUpdate() override { seen.push_back("late"); }
    void fixedUpdate() override { seen.push_back("fixed"); }
    // Shares the list with the hooks, so the position of each entry shows where in the frame the
    // routine was resumed.
    eng::Routine run() {
        co_await eng::WaitForFixedUpdate{};
        seen.push_back("afterFixed");
        co_await eng::WaitForEndOfFrame{};
        seen.push_back("endOfFrame");
    }
};
void Waiter::describe(eng::TypeBuilder<Waiter>&) {}

}  // namespace

using Timing = World;

TEST_F(Timing, DelayedCallsAndWaitsFollowTheTimeScale) {
    // In 0.9 s of real time, scale 1 passes both the 0.4 s call and the 0.8 s wait. Scale 0.5
    // gives 0.45 s, enough for the call only, and scale 0 gives none.
    struct Case {
        float scale;
        int ticks;
        bool scaled;
    } cases[] = {{1, 1, true}, {0.5f, 1, false}, {0, 0, false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.scale);
        // Removes the previous case's object along with its pending work.
        eng::Engine::get().clearScene(true);
        auto* t = eng::Engine::get().createObject("T")->addComponent<Timed>();
        eng::Time::setTimeScale(c.scale);
        t->invoke(Timed::Op::Tick, 0.4f);
        t->startRoutine(t->waitScaled());
        t->startRoutine(t->waitReal());
        frames(45);  // 0.9 s of real time
        EXPECT_EQ(t->ticks, c.ticks);
        EXPECT_EQ(t->scaledDone, c.scaled);
        EXPECT_TRUE(t->realDone) << "real-time waits ignore the time scale";
        // A call that has fired is no longer pending; at scale 0 it is still waiting.
        EXPECT_EQ(t->isInvoking(Timed::Op::Tick), c.ticks == 0);
    }
}

TEST_F(Timing, RepeatingCallsAndCancel) {
    auto* t = eng::Engine::get().createObject("T")->addComponent<Timed>();
    t->invokeRepeating(Timed::Op::Tick, 0.1f, 0.2f);
    // The first call comes after the 0.1 s delay and the rest every 0.2 s, so the fourth would be
    // due at 0.7 s.
    frames(26);  // 0.52 s: at 0.1, 0.3, 0.5
    EXPECT_EQ(t->ticks, 3);
    t->cancelInvoke(Timed::Op::Tick);
    frames(30);
    EXPECT_EQ(t->ticks, 3);
    // Without an argument this asks about all of the component's delayed calls.
    EXPECT_FALSE(t->isInvoking());
}

TEST_F(Timing, DelayedCallsEndWithTheirComponent) {
    auto* g = eng::Engine::get().createObject("T");
    auto* t = g->addComponent<Timed>();
    t->invoke(Timed::Op::Tick, 0.1f);
    t->startRoutine(t->loop());
    // Destroyed with both a call and a routine outstanding; the call would have come due within
    // the frames below.
    eng::destroy(*g);
    frames(10);  // nothing may touch the freed component (the sanitizer build checks)
    // The endless loop would keep the count at 1 if destruction did not end it.
    EXPECT_EQ(eng::Engine::get().scheduler().routineCount(), 0u);
}

TEST_F(Timing, RoutinesStopOnDeactivationButNotOnDisable) {
    auto* g = eng::Engine::get().createObject("T");
    auto* t = g->addComponent<Timed>();
    eng::RoutineId id = t->startRoutine(t->loop());
    EXPECT_EQ(t->loops, 1) << "a routine runs at once to its first wait";
    frames(3);
    EXPECT_EQ(t->loops, 4);
    // Disabling the component lets the routine run on, from 4 to 6 in two frames.
    t->setEnabled(false);
    frames(2);
    EXPECT_EQ(t->loops, 6);
    g->setActive(false);
    frames(2);
    // Activating the object again does not revive the routine: it ended on deactivation and loops
    // stays at 6.
    g->setActive(true);
    frames(2);
    EXPECT_EQ(t->loops, 6);
    EXPECT_FALSE(t->isRoutineRunning(id));
    // Starting one on an inactive object does nothing.
    g->setActive(false);
    // The id 0 means that no routine was started.
    EXPECT_EQ(t->startRoutine(t->loop()), 0u);
}

TEST_F(Timing, NestedRoutineRunsToItsEndBeforeTheParentGoesOn) {
    auto* t = eng::Engine::get().createObject("T")->addComponent<Timed>();
    t->startRoutine(t->parent());
    // Both routines run up to the child's first wait within startRoutine, before any frame has
    // passed.
    EXPECT_EQ(t->order, (std::vector<int>{1, 2}));
    frames(3);
    EXPECT_EQ(t->order, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(Timing, OperationReturningARoutineStartsIt) {
    auto* t = eng::Engine::get().createObject("T")->addComponent<Timed>();
    EXPECT_TRUE(t->callOperation("Loop"));
    frames(2);
    // One pass at the start and one for each of the two frames.
    EXPECT_EQ(t->loops, 3);
}

TEST_F(Timing, EndOfFrameAndPhysicsStepWaits) {
    auto* w = eng::Engine::get().createObject("W")->addComponent<Waiter>();
    w->startRoutine(w->run());
    frames(1);
    // The routine resumes after the fixedUpdate hook, then waits again and resumes after
    // lateUpdate, all within a single frame.
    EXPECT_EQ(w->seen, (std::vector<std::string>{"fixed", "afterFixed", "late", "endOfFrame"}));
}

TEST_F(Timing, DelayedCallOfAnUnknownOperationIsAProgrammerError) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto* t = eng::Engine::get().createObject("T")->addComponent<Timed>();
    constexpr eng::OpName misspelt{"Tock"};  // a constant of another component, say
    // The pattern also requires this file's name and a line number, so the report must point at
    // the caller and not into the engine.
    EXPECT_DEATH(t->invoke(misspelt, 0.1f),
                 "programmer error at .*timing_test.cpp:[0-9]+ .*delayed call of unknown "
                 "operation Timed.Tock");
    // Release builds log it and go on without the call.
    ReleaseAsserts release;
    t->invoke(misspelt, 0.1f);
    t->invokeRepeating(misspelt, 0.1f, 0.1f);
    // Neither the single nor the repeating call may be left pending.
    EXPECT_FALSE(t->isInvoking());
    EXPECT_TRUE(eng::log::contains("delayed call of unknown operation Timed.Tock"));
}
