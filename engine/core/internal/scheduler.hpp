#pragma once
// Runs the timed routines and delayed calls of all components.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/routine.hpp"

namespace eng {

class Component;

class Scheduler {
  public:
    ~Scheduler();

    RoutineId start(Component& owner, Routine r);
    void stop(RoutineId id);
    void stopAll(const Component& owner);
    bool running(RoutineId id) const;

    void invoke(Component& owner, std::string op, float delay, float rate, bool repeat);
    void cancelInvoke(const Component& owner, const std::string* op);
    bool isInvoking(const Component& owner, const std::string* op) const;
    // Everything of this component ends (it is being destroyed).
    void forget(const Component& owner);

    // Frame phases.
    void afterUpdate();  // next-frame, scaled, real-time and condition waits; delayed calls
    void afterFixedStep();
    void endOfFrame();

    std::size_t routineCount() const { return routines_.size(); }

  private:
    struct Entry {
        RoutineId id;
        Component* owner;
        Routine::Handle h;
        WaitRequest wait;
        double wakeAt = 0;  // for timed waits, on the wait's own clock
        int frame = 0;      // frame in which the wait began
        RoutineId waitingFor = 0;
        bool stopped = false;
        bool busy = false;  // being resumed right now
    };
    struct Invoke {
        Component* owner;
        std::string op;
        double at;
        float rate;
        bool repeat;
        bool cancelled = false;
    };
    void step(Entry& e);
    void arm(Entry& e);
    bool ready(const Entry& e, WaitKind phase) const;
    void resumePhase(WaitKind phase);
    Entry* find(RoutineId id) const;
    void sweep();

    std::vector<std::unique_ptr<Entry>> routines_;
    std::vector<Invoke> invokes_;
    RoutineId nextId_ = 1;
    int depth_ = 0;  // nesting of resumes; entries are only erased at depth 0
};

}  // namespace eng
