/*
 * Connects a component to the engine that runs it. setEnabled records the new state and leaves the
 * hooks to Engine, which also keeps the flags tested here. Delayed calls and routines go to the
 * engine's one scheduler with this component as their owner, and named operations are first
 * checked against the component's type.
 */
#include "engine/core/component.hpp"

#include "engine/core/assert.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/internal/scheduler.hpp"
#include "engine/platform/log.hpp"

namespace eng {

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name; }

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy();
}

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Outside the world only the flag changes; Engine::activate reads it later and runs onEnable
    // then.
    if (!owner_ || !owner_->inWorld_ || destroyed_) return;
    Engine& e = Engine::get();
    if (on) {
        // enableCalled_ keeps the hooks in pairs. Disabling a component whose object was already
        // deactivated runs no second onDisable, and enabling one under an inactive object waits
        // for activation.
        if (owner_->activeInHierarchy() && awoken_ && !enableCalled_) e.enableComponent(*this);
    } else if (enableCalled_) {
        e.disableComponent(*this);
    }
}

// When asserts do not abort, a failed check returns false and the callers leave without touching
// the scheduler.
bool Component::knowsOp(OpName op, const SourcePlace& where) const {
    return ENG_ASSERT_AT(
        type().op(op.str()),
        "delayed call of unknown operation " + type().name + "." + std::string(op.str()), where);
}

void Component::invoke(OpName op, float delay, SourcePlace where) {
    if (destroyed_ || !knowsOp(op, where)) return;
    Engine::get().scheduler().invoke(*this, std::string(op.str()), delay, 0, false);
}
void Component::invokeRepeating(OpName op, float delay, float rate, SourcePlace where) {
    if (destroyed_ || !knowsOp(op, where)) return;
    Engine::get().scheduler().invoke(*this, std::string(op.str()), delay, rate, true);
}
void Component::cancelInvoke() { Engine::get().scheduler().cancelInvoke(*this, nullptr); }
void Component::cancelInvoke(OpName op, SourcePlace where) {
    if (!knowsOp(op, where)) return;
    std::string s(op.str());
    Engine::get().scheduler().cancelInvoke(*this, &s);
}
bool Component::isInvoking(OpName op, SourcePlace where) const {
    if (!knowsOp(op, where)) return false;
    std::string s(op.str());
    return Engine::get().scheduler().isInvoking(*this, &s);
}
bool Component::isInvoking() const { return Engine::get().scheduler().isInvoking(*this, nullptr); }

RoutineId Component::startRoutine(Routine r) {
    if (!owner_ || !owner_->inWorld_ || !owner_->activeInHierarchy() || destroyed_) {
        logWarning("routine not started: '" + (owner_ ? owner_->name : std::string("?")) +
                   "' is inactive");
        // 0 stands for no routine.
        return 0;
    }
    return Engine::get().scheduler().start(*this, std::move(r));
}
void Component::stopRoutine(RoutineId id) { Engine::get().scheduler().stop(id); }
void Component::stopAllRoutines() { Engine::get().scheduler().stopAll(*this); }
bool Component::isRoutineRunning(RoutineId id) const {
    return Engine::get().scheduler().running(id);
}

// The result tells whether the operation exists, not whether it succeeded: one that throws a
// std::exception is logged and still gives true.
bool Component::callOperation(std::string_view op, const OpArg& arg) {
    const OpInfo* info = type().op(op);
    if (!info) return false;
    try {
        info->call(*this, arg);
    } catch (const std::exception& ex) {
        logError(type().name + "." + std::string(op) + ": " + ex.what());
    }
    return true;
}

void logContent(const Component& c, std::string_view text) {
    const GameObject& g = c.gameObject();
    // An object without a source file gets a line that starts at its path.
    std::string line = g.sourceFile().empty() ? std::string() : g.sourceFile() + ": ";
    line += objectPath(g) + ":" + c.type().name + ": ";
    line += text;
    logError(line);
}

namespace detail {
void startRoutineFor(Component& c, Routine r) { c.startRoutine(std::move(r)); }
}  // namespace detail

}  // namespace eng
