/*
 * Loads a state machine from its file and prepares it for playing. The asset cache calls
 * loadFile(), which reads the registered fields into a fresh controller and then runs resolve().
 * That step rejects bad data with the place it was found, turns names into indexes and lists the
 * transitions that can leave each state. An Animator then works by index without checking again,
 * so a controller built in another way needs resolve() before it is played.
 */
#include "engine/anim/animator_controller.hpp"

#include <cmath>
#include <set>

#include "engine/anim/internal/anim_files.hpp"

namespace eng {

void AnimatorParameter::describe(TypeBuilder<AnimatorParameter>& t) {
    t.field("name", &AnimatorParameter::name)
        .field("type", &AnimatorParameter::type)
        .field("defaultFloat", &AnimatorParameter::defaultFloat)
        .field("defaultInt", &AnimatorParameter::defaultInt)
        .field("defaultBool", &AnimatorParameter::defaultBool);
}
// parameterIndex and parameterType are not registered as fields, since resolve() derives them from
// the name.
void AnimatorCondition::describe(TypeBuilder<AnimatorCondition>& t) {
    t.field("parameter", &AnimatorCondition::parameter)
        .field("mode", &AnimatorCondition::mode)
        .field("threshold", &AnimatorCondition::threshold);
}
void AnimatorTransition::describe(TypeBuilder<AnimatorTransition>& t) {
    t.field("from", &AnimatorTransition::from)
        .field("to", &AnimatorTransition::to)
        .field("conditions", &AnimatorTransition::conditions)
        .field("hasExitTime", &AnimatorTransition::hasExitTime)
        .field("exitTime", &AnimatorTransition::exitTime)
        .field("duration", &AnimatorTransition::duration);
}
void AnimatorState::describe(TypeBuilder<AnimatorState>& t) {
    t.field("name", &AnimatorState::name)
        .field("length", &AnimatorState::length)
        .field("loop", &AnimatorState::loop)
        .field("speed", &AnimatorState::speed)
        .field("clip", &AnimatorState::clip)
        .field("curves", &AnimatorState::curves)
        .field("events", &AnimatorState::events);
}
void AnimatorController::describe(TypeBuilder<AnimatorController>& t) {
    t.field("parameters", &AnimatorController::parameters)
        .field("defaultState", &AnimatorController::defaultState)
        .field("states", &AnimatorController::states)
        .field("transitions", &AnimatorController::transitions);
}

namespace {

// The initializer runs with the program's other statics and registers the loader as a side effect;
// the value itself is not read, hence maybe_unused.
const bool registered [[maybe_unused]] = [] {
    AssetCache::registerLoader(AnimatorController::kAssetType,
                               [](const std::string& path) -> std::shared_ptr<void> {
                                   return AnimatorController::loadFile(path);
                               });
    return true;
}();

[[noreturn]] void fail(const std::string& place, const std::string& what) {
    throw LoadError(place + ": " + what);
}

// Pairs each mode with the types whose stored value Animator::conditionsHold() reads for it.
// Equals and NotEqual compare whole numbers there, so a Float is refused.
bool fits(AnimatorConditionMode mode, AnimatorParameterType type) {
    using M = AnimatorConditionMode;
    using T = AnimatorParameterType;
    switch (mode) {
        case M::If:
        case M::IfNot:
            return type == T::Bool || type == T::Trigger;
        case M::Greater:
        case M::Less:
            return type == T::Float || type == T::Int;
        case M::Equals:
        case M::NotEqual:
            return type == T::Int;
    }
    return false;
}

}  // namespace

int AnimatorController::stateIndex(const std::string& name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::parameterIndex(const std::string& name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

void AnimatorController::resolve() {
    // defaultStateIndex falls back to 0, and an Animator indexes states with it right after
    // binding.
    if (states.empty()) fail("states", "a controller needs at least one state");
    std::set<std::string> names;
    for (size_t i = 0; i < parameters.size(); ++i) {
        std::string at = "parameters[" + std::to_string(i) + "]";
        if (parameters[i].name.empty()) fail(at + ".name", "missing");
        if (!names.insert(parameters[i].name).second)
            fail(at + ".name", "\"" + parameters[i].name + "\" twice");
    }
    // States and parameters have separate names: a trigger "Shoot" may sit beside a state "Shoot".
    names.clear();
    for (size_t i = 0; i < states.size(); ++i) {
        AnimatorState& s = states[i];
        std::string at = "states[" + std::to_string(i) + "]";
        if (s.name.empty()) fail(at + ".name", "missing");
        if (s.name == "Any") fail(at + ".name", "\"Any\" stands for every state in transitions");
        if (!names.insert(s.name).second) fail(at + ".name", "\"" + s.name + "\" twice");
        if (!std::isfinite(s.speed)) fail(at + ".speed", "not a number");
        AnimationClip own;  // checks and sorts the state's own keys
        own.length = s.length;
        // The lists are lent to a temporary clip so that a state's own keys pass the same
        // validation as a clip's, then moved back. If validate() throws, the state is left without
        // them, and loadFile() drops the whole controller.
        own.curves = std::move(s.curves);
        own.events = std::move(s.events);
        own.validate(at + ".");
        s.curves = std::move(own.curves);
        s.events = std::move(own.events);
        // A length of 0 takes the clip's, or without a clip the one the temporary holds after
        // validation. What is still not above 0 becomes 1, because Animator::advance() divides by
        // it.
        if (s.length == 0) s.length = s.clip ? s.clip->length : own.length;
        if (s.length <= 0) s.length = 1;
    }
    defaultStateIndex = 0;
    if (!defaultState.empty()) {
        defaultStateIndex = stateIndex(defaultState);
        if (defaultStateIndex < 0) fail("defaultState", "no state \"" + defaultState + "\"");
    }
    for (size_t i = 0; i < transitions.size(); ++i) {
        AnimatorTransition& tr = transitions[i];
        std::string at = "transitions[" + std::to_string(i) + "]";
        // -1 means "Any" here but "not found" from stateIndex(), so an unknown name has to throw
        // or it would leave from every state.
        tr.fromIndex = tr.from == "Any" ? -1 : stateIndex(tr.from);
        if (tr.from != "Any" && tr.fromIndex < 0)
            fail(at + ".from", "no state \"" + tr.from + "\"");
        tr.toIndex = stateIndex(tr.to);
        if (tr.toIndex < 0) fail(at + ".to", "no state \"" + tr.to + "\"");
        if (!std::isfinite(tr.duration) || tr.duration < 0)
            fail(at + ".duration", "must be 0 or more");
        // Values above 1 are allowed and let a state play more than once before it leaves.
        if (!std::isfinite(tr.exitTime) || tr.exitTime < 0)
            fail(at + ".exitTime", "must be 0 or more");
        if (tr.conditions.empty() && !tr.hasExitTime)
            fail(at, "needs a condition or an exit time, or it would fire on every frame");
        for (size_t c = 0; c < tr.conditions.size(); ++c) {
            AnimatorCondition& cond = tr.conditions[c];
            std::string cat = at + ".conditions[" + std::to_string(c) + "]";
            cond.parameterIndex = parameterIndex(cond.parameter);
            if (cond.parameterIndex < 0)
                fail(cat + ".parameter", "no parameter \"" + cond.parameter + "\"");
            cond.parameterType = parameters[static_cast<size_t>(cond.parameterIndex)].type;
            if (!fits(cond.mode, cond.parameterType))
                fail(cat + ".mode", "does not fit the type of \"" + cond.parameter + "\"");
        }
    }
    for (size_t s = 0; s < states.size(); ++s) {
        int here = static_cast<int>(s);
        std::vector<int>& leaving = states[s].leaving;
        leaving.clear();
        // An "Any" transition is left out for its own target, which would otherwise keep
        // restarting. With 0: Idle to Shoot, 1: Shoot to Idle and 2: Any to Walk, Idle gets 2, 0,
        // Shoot gets 2, 1 and Walk gets none.
        for (size_t i = 0; i < transitions.size(); ++i)
            if (transitions[i].fromIndex < 0 && transitions[i].toIndex != here)
                leaving.push_back(static_cast<int>(i));
        // A transition that names the same state as source and target is kept, so a state can
        // restart itself that way.
        for (size_t i = 0; i < transitions.size(); ++i)
            if (transitions[i].fromIndex == here) leaving.push_back(static_cast<int>(i));
    }
}

// Errors from reading or resolving leave as exceptions, so a caller gets a fully linked controller
// or none.
std::shared_ptr<AnimatorController> AnimatorController::loadFile(const std::string& fullPath) {
    auto c = std::make_shared<AnimatorController>();
    anim_files::read(fullPath, *c);
    c->resolve();
    return c;
}

}  // namespace eng
