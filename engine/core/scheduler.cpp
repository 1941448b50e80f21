/*
 * Resumes components' coroutines and makes their delayed calls by name as frames advance. start()
 * runs a routine to its first suspension and arm() records what it waits for; afterUpdate(),
 * afterFixedStep() and endOfFrame() then step whatever ready() accepts for their phase. Stopping
 * only sets a flag, and sweep() destroys flagged coroutine frames once no step is on the stack.
 * Owners are held as plain pointers, so forget() has to run before a component goes away.
 */
#include "engine/core/internal/scheduler.hpp"

#include <algorithm>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/internal/time_state.hpp"
#include "engine/platform/log.hpp"

namespace eng {

using detail::timeState;

Scheduler::~Scheduler() {
    for (auto& e : routines_)
        if (e->h) e->h.destroy();
}

Scheduler::Entry* Scheduler::find(RoutineId id) const {
    for (auto& e : routines_)
        if (e->id == id && !e->stopped) return e.get();
    return nullptr;
}

// The body runs up to its first suspension before this returns, so a routine that never waits is
// already finished when the caller gets its id. An empty routine gives 0, which running() reports
// as not running.
RoutineId Scheduler::start(Component& owner, Routine r) {
    Routine::Handle h = r.release();
    if (!h) return 0;
    auto e = std::make_unique<Entry>();
    e->id = nextId_++;
    e->owner = &owner;
    e->h = h;
    Entry* raw = e.get();
    routines_.push_back(std::move(e));
    step(*raw);
    return raw->id;
}

void Scheduler::step(Entry& e) {
    // busy and depth_ hold off sweep() while the coroutine's code runs, even if it calls stop() on
    // itself.
    e.busy = true;
    ++depth_;
    e.h.resume();
    --depth_;
    e.busy = false;
    auto& p = e.h.promise();
    if (p.error) {
        try {
            std::rethrow_exception(p.error);
        } catch (const std::exception& ex) {
            logError("routine of " + e.owner->type().name + " on '" + e.owner->gameObject().name +
                     "' failed: " + ex.what());
        } catch (...) {
            logError("routine failed");
        }
        p.error = nullptr;
        e.stopped = true;
    }
    if (e.h.done()) e.stopped = true;
    // Finished, failed or stopped from within. A child it had just asked for has no entry yet, so
    // it is destroyed here; the routine's own frame is left to sweep().
    if (e.stopped) {
        if (p.child) {
            p.child.destroy();
            p.child = {};
        }
        return;
    }
    // The child becomes a separate entry with the same owner and runs at once. If it fails, the
    // parent only sees that it is no longer running and carries on; stopping the parent does not
    // stop it.
    if (p.child) {
        Routine child(std::exchange(p.child, {}));
        e.waitingFor = start(*e.owner, std::move(child));
    }
    arm(e);
}

void Scheduler::arm(Entry& e) {
    auto& ts = timeState();
    e.wait = std::move(e.h.promise().wait);
    // ready() compares this with the current frame: a one-frame wait begun in frame 10 ends in
    // frame 11 at the earliest.
    e.frame = ts.frameCount;
    if (e.wait.kind == WaitKind::Seconds) e.wakeAt = ts.time + e.wait.seconds;
    if (e.wait.kind == WaitKind::RealSeconds) e.wakeAt = ts.unscaledTime + e.wait.seconds;
}

bool Scheduler::ready(const Entry& e, WaitKind phase) const {
    auto& ts = timeState();
    switch (e.wait.kind) {
        case WaitKind::FixedStep:
            return phase == WaitKind::FixedStep;
        case WaitKind::EndOfFrame:
            return phase == WaitKind::EndOfFrame;
        default:
            break;
    }
    if (phase != WaitKind::NextFrame || e.frame >= ts.frameCount) return false;
    switch (e.wait.kind) {
        case WaitKind::NextFrame:
        case WaitKind::None:
            return true;
        case WaitKind::Seconds:
            return ts.time + 1e-6 >= e.wakeAt;
        case WaitKind::RealSeconds:
            return ts.unscaledTime + 1e-6 >= e.wakeAt;
        case WaitKind::Until:
            return !e.wait.until || e.wait.until();
        case WaitKind::Routine:
            return !running(e.waitingFor);
        default:
            return false;
    }
}

void Scheduler::resumePhase(WaitKind phase) {
    // Counted up front so that routines started during this pass are not resumed in it.
    size_t n = routines_.size();
    for (size_t i = 0; i < n && i < routines_.size(); ++i) {
        Entry& e = *routines_[i];
        if (e.stopped || e.busy) continue;
        bool go = false;
        try {
            go = ready(e, phase);
        } catch (const std::exception& ex) {
            logError(std::string("routine wait condition failed: ") + ex.what());
            e.stopped = true;
        }
        if (go) step(*routines_[i]);
    }
    sweep();
}

void Scheduler::sweep() {
    if (depth_ > 0) return;
    std::erase_if(routines_, [](const std::unique_ptr<Entry>& e) {
        if (!e->stopped || e->busy) return false;
        e->h.destroy();
        return true;
    });
}

void Scheduler::stop(RoutineId id) {
    if (Entry* e = find(id)) e->stopped = true;
    sweep();
}

void Scheduler::stopAll(const Component& owner) {
    for (auto& e : routines_)
        if (e->owner == &owner) e->stopped = true;
    sweep();
}

bool Scheduler::running(RoutineId id) const { return id != 0 && find(id) != nullptr; }

void Scheduler::invoke(Component& owner, std::string op, float delay, float rate, bool repeat) {
    // The component checked the name.
    invokes_.push_back({&owner, std::move(op), timeState().time + std::max(0.0f, delay),
                        std::max(rate, 1e-4f), repeat});
}

void Scheduler::cancelInvoke(const Component& owner, const std::string* op) {
    // Only marked, since afterUpdate() may be walking the list; it erases them after its loop.
    for (auto& i : invokes_)
        if (i.owner == &owner && (!op || i.op == *op)) i.cancelled = true;
}

bool Scheduler::isInvoking(const Component& owner, const std::string* op) const {
    for (auto& i : invokes_)
        if (!i.cancelled && i.owner == &owner && (!op || i.op == *op)) return true;
    return false;
}

void Scheduler::forget(const Component& owner) {
    stopAll(owner);
    cancelInvoke(owner, nullptr);
}

void Scheduler::afterUpdate() {
    resumePhase(WaitKind::NextFrame);
    auto& ts = timeState();
    size_t n = invokes_.size();
    for (size_t i = 0; i < n; ++i) {
        if (invokes_[i].cancelled || ts.time + 1e-6 < invokes_[i].at) continue;
        Component* owner = invokes_[i].owner;
        // Copied because the operation may add a delayed call and so move the vector's storage.
        std::string op = invokes_[i].op;
        // Updated before the call, so a cancel from inside the operation holds. A late repeat
        // catches up one call per pass: with at 2.0, rate 0.5 and time 3.2, at becomes 2.5 and the
        // next call comes a pass later.
        if (invokes_[i].repeat)
            invokes_[i].at += invokes_[i].rate;
        else
            invokes_[i].cancelled = true;
        owner->callOperation(op);
    }
    std::erase_if(invokes_, [](const Invoke& i) { return i.cancelled; });
}

void Scheduler::afterFixedStep() { resumePhase(WaitKind::FixedStep); }
void Scheduler::endOfFrame() { resumePhase(WaitKind::EndOfFrame); }

}  // namespace eng
