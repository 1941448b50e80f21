/*
 * Keeps one playback state per clip name, made the first time a clip is played or faded in and
 * kept from then on. The play, fade and stop calls only set flags, times and weights on these
 * states. The per-frame update moves every playing state on, blends them by weight through the
 * pose mixer, retires finished ones, starts the next queued name, then fires the events passed.
 */
#include "engine/anim/animation.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/platform/log.hpp"

namespace eng {

ENG_REGISTER(Animation)

void Animation::describe(TypeBuilder<Animation>& t) {
    // The casts pick one overload each. Animation events look operations up by these names, so a
    // clip's event can itself call Play or Stop.
    t.field("clip", &Animation::clip)
        .field("clips", &Animation::clips)
        .field("playAutomatically", &Animation::playAutomatically)
        .op("Play", static_cast<bool (Animation::*)(const std::string&)>(&Animation::play))
        .op("PlayQueued", &Animation::playQueued)
        .op("Stop", static_cast<void (Animation::*)()>(&Animation::stop));
}

AnimationClip* Animation::getClip(const std::string& name) const {
    for (const auto& c : clips)
        if (c && c->name == name) return c.get();
    if (clip && clip->name == name) return clip.get();
    // A clip already played stays findable through its state, even after it leaves the lists
    // above.
    for (const auto& s : states_)
        if (s.clip->name == name) return s.clip.get();
    return nullptr;
}

void Animation::addClip(std::shared_ptr<AnimationClip> c) {
    if (!c) return;
    AssetRef<AnimationClip> ref;
    ref.set(std::move(c));
    clips.push_back(std::move(ref));
}

Animation::ClipState* Animation::state(const std::string& name) {
    for (auto& s : states_)
        if (s.clip->name == name) return &s;
    std::shared_ptr<AnimationClip> found;
    for (const auto& c : clips)
        if (c && c->name == name) found = c.shared();
    if (!found && clip && clip->name == name) found = clip.shared();
    if (!found) {
        logWarning("Animation on \"" + gameObject().name + "\": no clip \"" + name + "\"");
        return nullptr;
    }
    // May reallocate the vector, so a ClipState pointer from an earlier call must not be held
    // across this one.
    states_.emplace_back().clip = found;
    return &states_.back();
}

const Animation::ClipState* Animation::state(const std::string& name) const {
    for (auto& s : states_)
        if (s.clip->name == name) return &s;
    return nullptr;
}

void Animation::startState(ClipState& s) {
    // Only a stopped state rewinds; one still playing, perhaps mid-fade, keeps its time.
    if (!s.playing) {
        s.playing = true;
        s.time = 0;
    }
}

bool Animation::play() {
    if (!clip) return false;
    return play(clip->name);
}

bool Animation::play(const std::string& name) {
    ClipState* s = state(name);
    if (!s) return false;
    for (auto& o : states_) {
        if (&o == s) continue;
        o.playing = false;
        o.weight = o.target = 0;
    }
    startState(*s);
    s->weight = s->target = 1;
    // Clears the rate of an earlier fade, so update takes the target weight directly.
    s->fadeRate = 0;
    return true;
}

void Animation::crossFade(const std::string& name, float fadeLength) {
    // Written as a negation so that NaN also cuts, as zero and negative lengths do.
    if (!(fadeLength > 0)) {
        play(name);
        return;
    }
    ClipState* s = state(name);
    if (!s) return;
    for (auto& o : states_) {
        o.target = &o == s ? 1.0f : 0.0f;
        // A length of 0.25 gives 4 per second, so a clip at half weight arrives in 0.125 seconds.
        o.fadeRate = 1.0f / fadeLength;
    }
    startState(*s);
}

void Animation::playQueued(const std::string& name) {
    if (!getClip(name)) {
        logWarning("Animation on \"" + gameObject().name + "\": no clip \"" + name + "\"");
        return;
    }
    if (!isPlaying()) {
        play(name);
        return;
    }
    queue_.push_back(name);
}

void Animation::stop() {
    for (auto& s : states_) {
        s.playing = false;
        s.weight = s.target = 0;
    }
    queue_.clear();
}

// The queue stays, so if this was the last clip playing, the next update starts the queued one.
void Animation::stop(const std::string& name) {
    for (auto& s : states_)
        if (s.clip->name == name) {
            s.playing = false;
            s.weight = s.target = 0;
        }
}

bool Animation::isPlaying() const {
    return std::any_of(states_.begin(), states_.end(),
                       [](const ClipState& s) { return s.playing; });
}

bool Animation::isPlaying(const std::string& name) const {
    // The const lookup neither creates a state nor warns.
    const ClipState* s = state(name);
    return s && s->playing;
}

float Animation::time(const std::string& name) const {
    const ClipState* s = state(name);
    return s && s->playing ? s->time : -1.0f;
}

float Animation::weight(const std::string& name) const {
    const ClipState* s = state(name);
    return s && s->playing ? s->weight : 0.0f;
}

void Animation::start() {
    if (playAutomatically && clip && !isPlaying()) play();
}

void Animation::update() {
    float dt = Time::deltaTime();
    if (!mixer_.bound()) mixer_.bind(transform());
    std::vector<const AnimationEvent*> fired;
    mixer_.begin();
    for (auto& s : states_) {
        if (!s.playing) continue;
        const AnimationClip& c = *s.clip;
        float before = s.time;
        s.time += dt;
        for (const AnimationEvent& e : c.events) {
            // Each pass of the event's time in [before, time), over loops too.
            int n = c.loop && c.length > 0
                        ? static_cast<int>(std::ceil((s.time - e.time) / c.length) -
                                           std::ceil((before - e.time) / c.length))
                        : (before <= e.time && e.time < s.time ? 1 : 0);
            for (; n > 0; --n) fired.push_back(&e);
        }
        if (s.fadeRate > 0)
            s.weight = std::clamp(s.weight + (s.target > s.weight ? 1 : -1) * s.fadeRate * dt,
                                  std::min(s.weight, s.target), std::max(s.weight, s.target));
        else
            s.weight = s.target;
        // A looping state's time runs on past the length and is wrapped only here, which the event
        // count relies on.
        float t = c.length <= 0 ? 0.0f
                  : c.loop      ? std::fmod(s.time, c.length)
                                : std::min(s.time, c.length);
        if (s.weight <= 0) continue;
        if (!mixer_.tied(s.motion)) mixer_.tie(s.motion, {{&c.curves, 1}});
        mixer_.add(s.motion, t, s.weight);
    }
    mixer_.apply();
    // Runs after the pose is applied, so a clip that ends this frame still shows its last pose.
    for (auto& s : states_) {
        if (!s.playing) continue;
        if ((!s.clip->loop && s.time >= s.clip->length) || (s.target == 0 && s.weight == 0)) {
            s.playing = false;
            s.weight = 0;
        }
    }
    if (!queue_.empty() && !isPlaying()) {
        // Copied because the erase destroys the queued string.
        std::string next = queue_.front();
        queue_.erase(queue_.begin());
        play(next);
    }
    GameObject& target = gameObject();
    // Fired last, since an operation may play a clip and grow states_, which would break the loops
    // above.
    for (const AnimationEvent* e : fired) e->fire(target);
}

}  // namespace eng
