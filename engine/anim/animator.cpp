/*
 * Runs a controller's state graph for one object and poses its parts. update() turns frame time
 * into step(), which moves the playing states on, collects the events they pass, tries
 * transitions, poses through the mixer and fires the events last. The controller is read but not
 * changed; parameter values, the playing states and the tied motions belong to this component.
 * States and parameters are handled as indexes into the bound controller's lists, with -1 for
 * none, so setters, jumps and step() call ready() before they use one.
 */
#include "engine/anim/animator.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/platform/log.hpp"

namespace eng {

ENG_REGISTER(Animator)

void Animator::describe(TypeBuilder<Animator>& t) {
    t.field("controller", &Animator::controller)
        .field("speed", &Animator::speed)
        .field("updateMode", &Animator::updateMode)
        .op("SetTrigger", &Animator::setTrigger)
        .op("ResetTrigger", &Animator::resetTrigger)
        .op("Play", static_cast<void (Animator::*)(const std::string&)>(&Animator::play));
}

namespace {
// How many times t0 + k (k whole) lies in [before, after).
int passes(float at, float before, float after, bool loop) {
    if (after <= before) return 0;
    if (!loop) return before <= at && at < after ? 1 : 0;
    // The difference of two ceilings counts the marks: at 0.25, from 0.9 to 2.3, it is ceil(2.05)
    // - ceil(0.65) = 3 - 1 = 2, for 1.25 and 2.25. With the end left out, a mark on the border of
    // two steps counts once.
    return static_cast<int>(std::ceil(after - at) - std::ceil(before - at));
}
}  // namespace

void Animator::awake() { ready(); }

void Animator::update() {
    step(updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime()
                                                        : Time::deltaTime());
}

// Binds on first use and again when the reference gives another controller. A rebind starts over:
// parameters take their defaults and the default state plays from 0. Without a controller it
// returns false and leaves the last binding as it was.
bool Animator::ready() {
    const AnimatorController* c = controller.get();
    if (!c) return false;
    if (c == bound_ && mixer_.bound()) return true;
    bound_ = c;
    kept_ = controller.shared();
    params_.assign(c->parameters.size(), Param{});
    for (size_t i = 0; i < params_.size(); ++i) {
        params_[i].f = c->parameters[i].defaultFloat;
        params_[i].i = c->parameters[i].defaultInt;
        params_[i].b = c->parameters[i].defaultBool;
    }
    current_ = {c->defaultStateIndex, 0};
    next_ = {};
    // State -1 differs from any playing state, so the next pose() writes the parts instead of
    // holding a pose from the old controller.
    posed_ = {};
    motions_.assign(c->states.size(), {});
    mixer_.bind(transform());
    return true;
}

// The text is the key, so a wrong name used every frame logs one line per Animator. warned_ is
// mutable because const getters warn too.
void Animator::warnOnce(const std::string& what) const {
    if (std::find(warned_.begin(), warned_.end(), what) != warned_.end()) return;
    warned_.push_back(what);
    logWarning("Animator on \"" + gameObject().name + "\": " + what);
}

const AnimatorParameter* Animator::paramInfo(const std::string& name) const {
    if (!bound_) return nullptr;
    int i = bound_->parameterIndex(name);
    return i < 0 ? nullptr : &bound_->parameters[static_cast<size_t>(i)];
}

// The index fits both bound_->parameters and params_. Float and Int count as one kind, Bool and
// Trigger as another: setFloat reaches an Int parameter but not a Bool.
int Animator::findParam(const std::string& name, AnimatorParameterType want) const {
    if (!bound_) {
        warnOnce("no controller (parameter \"" + name + "\")");
        return -1;
    }
    int i = bound_->parameterIndex(name);
    if (i < 0) {
        warnOnce("parameter \"" + name + "\" does not exist");
        return -1;
    }
    AnimatorParameterType have = bound_->parameters[static_cast<size_t>(i)].type;
    bool boolish = [](AnimatorParameterType t) {
        return t == AnimatorParameterType::Bool || t == AnimatorParameterType::Trigger;
    }(have);
    bool wantBoolish =
        want == AnimatorParameterType::Bool || want == AnimatorParameterType::Trigger;
    if (boolish != wantBoolish) {
        warnOnce("parameter \"" + name + "\" is of another type");
        return -1;
    }
    return i;
}

bool Animator::hasParameter(const std::string& name) const { return paramInfo(name) != nullptr; }

// Searches by name once per controller and keeps the result in the id, a miss included. An id
// shared by Animators with different controllers is searched again at each switch.
int Animator::indexOf(AnimatorParameterId& id, AnimatorParameterType want) {
    ready();
    if (id.controller_ != bound_ || !bound_) {
        id.controller_ = bound_;
        id.index_ = bound_ ? bound_->parameterIndex(id.name_) : -1;
    }
    if (id.index_ < 0) return -1;
    auto boolish = [](AnimatorParameterType t) {
        return t == AnimatorParameterType::Bool || t == AnimatorParameterType::Trigger;
    };
    AnimatorParameterType have = bound_->parameters[static_cast<size_t>(id.index_)].type;
    return boolish(have) == boolish(want) ? id.index_ : -1;
}

void Animator::setFloat(AnimatorParameterId& id, float value) {
    int i = indexOf(id, AnimatorParameterType::Float);
    if (i < 0) return;
    // Conditions and getters read either number form, so both are set: 2.7 gives f 2.7 and i 2,
    // cut toward zero.
    params_[static_cast<size_t>(i)].f = value;
    params_[static_cast<size_t>(i)].i = static_cast<int>(value);
}

void Animator::setBool(AnimatorParameterId& id, bool value) {
    int i = indexOf(id, AnimatorParameterType::Bool);
    if (i >= 0) params_[static_cast<size_t>(i)].b = value;
}

void Animator::setFloat(const std::string& name, float value) {
    ready();
    int i = findParam(name, AnimatorParameterType::Float);
    if (i < 0) return;
    params_[static_cast<size_t>(i)].f = value;
    params_[static_cast<size_t>(i)].i = static_cast<int>(value);
}

void Animator::setInteger(const std::string& name, int value) {
    ready();
    int i = findParam(name, AnimatorParameterType::Int);
    if (i < 0) return;
    params_[static_cast<size_t>(i)].i = value;
    params_[static_cast<size_t>(i)].f = static_cast<float>(value);
}

void Animator::setBool(const std::string& name, bool value) {
    ready();
    int i = findParam(name, AnimatorParameterType::Bool);
    if (i >= 0) params_[static_cast<size_t>(i)].b = value;
}

// A trigger is a bool that stays set until step() takes a transition with it as a condition, or it
// is reset.
void Animator::setTrigger(const std::string& name) { setBool(name, true); }
void Animator::resetTrigger(const std::string& name) { setBool(name, false); }

float Animator::getFloat(const std::string& name) const {
    int i = findParam(name, AnimatorParameterType::Float);
    return i < 0 ? 0.0f : params_[static_cast<size_t>(i)].f;
}
int Animator::getInteger(const std::string& name) const {
    int i = findParam(name, AnimatorParameterType::Int);
    return i < 0 ? 0 : params_[static_cast<size_t>(i)].i;
}
bool Animator::getBool(const std::string& name) const {
    int i = findParam(name, AnimatorParameterType::Bool);
    return i >= 0 && params_[static_cast<size_t>(i)].b;
}

int Animator::findState(const std::string& name) const {
    int s = bound_ ? bound_->stateIndex(name) : -1;
    if (s < 0)
        warnOnce(bound_ ? "no state \"" + name + "\"" : "no controller (state \"" + name + "\")");
    return s;
}

void Animator::play(const std::string& state) {
    ready();
    int s = findState(state);
    if (s < 0) return;
    // Repeated calls for the playing state do not restart it. During a fade the jump goes through,
    // even to the state being left, which then starts over.
    if (s == current_.state && !isInTransition()) return;
    current_ = {s, 0};
    next_ = {};
}

void Animator::play(const std::string& state, float normalizedTime) {
    ready();
    int s = findState(state);
    if (s < 0) return;
    current_ = {s, std::isfinite(normalizedTime) ? normalizedTime : 0.0f};
    next_ = {};
}

void Animator::crossFade(const std::string& state, float duration) {
    ready();
    int s = findState(state);
    if (s >= 0) startTransition(s, duration);
}

void Animator::startTransition(int to, float duration) {
    // The negation sends NaN to the cut along with 0 and negative values. A fade thus has
    // fadeDuration_ above 0, and pose() divides by it.
    if (!(duration > 0)) {
        current_ = {to, 0};
        next_ = {};
        return;
    }
    if (isInTransition()) current_ = next_;  // a new fade starts from where the last one was going
    next_ = {to, 0};
    fadeElapsed_ = 0;
    fadeDuration_ = duration;
}

// Time moves in plays: 0.1 s at speed 1.5 in a state of 0.4 s adds 0.375. This needs a length
// above 0, which resolve() ensures. An event is added once for each time it was passed; backward
// play adds none.
void Animator::advance(Playing& p, float seconds, std::vector<const AnimationEvent*>& fired) {
    const AnimatorState& s = bound_->states[static_cast<size_t>(p.state)];
    float before = p.normalized;
    p.normalized += seconds * s.speed / s.length;
    for (const AnimationEvent& e : s.events)
        for (int k = passes(e.time / s.length, before, p.normalized, s.loop); k > 0; --k)
            fired.push_back(&e);
    // Clip events go by the clip's own length because the clip is stretched: one at 0.5 s of a 2 s
    // clip fires a quarter into the state's play.
    if (const AnimationClip* clip = s.clip.get(); clip && clip->length > 0)
        for (const AnimationEvent& e : clip->events)
            for (int k = passes(e.time / clip->length, before, p.normalized, s.loop); k > 0; --k)
                fired.push_back(&e);
}

bool Animator::conditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const Param& p = params_[static_cast<size_t>(c.parameterIndex)];
        float value = c.parameterType == AnimatorParameterType::Int ? static_cast<float>(p.i) : p.f;
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If:
                ok = p.b;
                break;
            case AnimatorConditionMode::IfNot:
                ok = !p.b;
                break;
            case AnimatorConditionMode::Greater:
                ok = value > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                ok = value < c.threshold;
                break;
            case AnimatorConditionMode::Equals:
                ok = p.i == static_cast<int>(std::lround(c.threshold));
                break;
            case AnimatorConditionMode::NotEqual:
                ok = p.i != static_cast<int>(std::lround(c.threshold));
                break;
        }
        if (!ok) return false;
    }
    return true;
}

bool Animator::exitTimeReached(const AnimatorTransition& t, float before, float after) const {
    if (!t.hasExitTime) return true;
    const AnimatorState& s = bound_->states[static_cast<size_t>(current_.state)];
    // Stays true once reached, so conditions may come to hold later. In a loop, 2.5 means halfway
    // through the third play.
    if (!s.loop || t.exitTime >= 1) return after >= t.exitTime;
    // True just in the step that passes the mark: for 0.75, going from 1.7 to 1.8 gives 2 - 1 = 1,
    // and on to 1.9 gives 0. If the conditions fail in that step, the transition waits for another
    // loop.
    return passes(t.exitTime, before, after, true) > 0;
}

void Animator::step(float seconds) {
    if (!ready()) return;
    float dt = seconds * speed;
    std::vector<const AnimationEvent*> fired;
    float before = current_.normalized;
    advance(current_, dt, fired);
    if (isInTransition()) {
        advance(next_, dt, fired);
        // The absolute value lets a fade finish when speed is negative.
        fadeElapsed_ += std::fabs(dt);
        if (fadeElapsed_ >= fadeDuration_) {
            current_ = next_;
            next_ = {};
        }
    } else if (dt != 0) {
        const AnimatorTransition* chosen = nullptr;
        // The first match wins. Nothing is tried during a fade or while dt is 0, so a trigger set
        // meanwhile stays pending.
        for (int i : bound_->states[static_cast<size_t>(current_.state)].leaving) {
            const AnimatorTransition& t = bound_->transitions[static_cast<size_t>(i)];
            if (conditionsHold(t) && exitTimeReached(t, before, current_.normalized)) {
                chosen = &t;
                break;
            }
        }
        if (chosen) {
            // Triggers are used up by the transition taken; one that still waits for its exit time
            // keeps its trigger.
            for (const AnimatorCondition& c : chosen->conditions)
                if (c.parameterType == AnimatorParameterType::Trigger)
                    params_[static_cast<size_t>(c.parameterIndex)].b = false;
            startTransition(chosen->toIndex, chosen->duration);
        }
    }
    pose();
    // Events run last: they may change this Animator or destroy its object.
    GameObject& target = gameObject();
    for (const AnimationEvent* e : fired) e->fire(target);
}

void Animator::pose() {
    auto at = [&](const Playing& p) {
        const AnimatorState& s = bound_->states[static_cast<size_t>(p.state)];
        return s.loop ? p.normalized - std::floor(p.normalized)
                      : std::clamp(p.normalized, 0.0f, 1.0f);
    };
    Posed now{current_.state, -1, at(current_), 0, 0};
    if (isInTransition()) {
        now.next = next_.state;
        now.nextAt = at(next_);
        now.fade = std::clamp(fadeElapsed_ / fadeDuration_, 0.0f, 1.0f);
    }
    if (now == posed_) {
        mixer_.hold();  // puts back only what something else moved
        return;
    }
    posed_ = now;
    if (now.next < 0) {
        mixer_.pose(motion(now.current), now.currentAt);
        return;
    }
    // A motion is tied to its parts when it first has weight: a part's rest pose is
    // the pose it had then.
    mixer_.begin();
    // A part that one motion leaves alone gets the missing weight from its rest pose: at fade
    // 0.25, a part animated by the next state alone is a quarter that motion and three quarters
    // rest.
    if (now.fade < 1) mixer_.add(motion(now.current), now.currentAt, 1.0f - now.fade);
    if (now.fade > 0) mixer_.add(motion(now.next), now.nextAt, now.fade);
    mixer_.apply();
}

PoseMixer::Motion& Animator::motion(int state) {
    PoseMixer::Motion& m = motions_[static_cast<size_t>(state)];
    if (!mixer_.tied(m)) {
        const AnimatorState& s = bound_->states[static_cast<size_t>(state)];
        const AnimationClip* clip = s.clip.get();
        // The scale turns a place within one play into seconds: 0.5 is 1 s in a 2 s clip but 2 s
        // in the curves of a 4 s state. tie() skips the null of a missing clip.
        mixer_.tie(
            m, {{clip ? &clip->curves : nullptr, clip ? clip->length : 0}, {&s.curves, s.length}});
    }
    return m;
}

AnimatorStateInfo Animator::info(const Playing& p) const {
    AnimatorStateInfo i;
    if (!bound_ || p.state < 0) return i;
    const AnimatorState& s = bound_->states[static_cast<size_t>(p.state)];
    i.name = s.name;
    i.normalizedTime = p.normalized;
    i.speed = s.speed;
    i.loop = s.loop;
    // Leaves out the Animator's own speed: 0.4 s at state speed 2 reports 0.2 s. Speed 0 reports
    // the plain length, as there is nothing to divide by.
    i.length = s.speed != 0 ? s.length / std::fabs(s.speed) : s.length;
    return i;
}

AnimatorStateInfo Animator::currentStateInfo() const { return info(current_); }
AnimatorStateInfo Animator::nextStateInfo() const { return info(next_); }

}  // namespace eng
