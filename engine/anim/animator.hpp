#pragma once
// The animation state machine of a model: runs an AnimatorController (see
// animator_controller.hpp) on game time and poses the named parts under its object.
//
//   {"type": "Animator", "controller": "animators/Gun.json", "speed": 1}
//
// Game code sets parameters (setTrigger("Shoot"), setFloat("movementX", 2),
// setBool("IsRun", true)), jumps to states (play("attack")) and reads the current
// state (currentStateInfo().isName("Bolt"), .normalizedTime). Time is scaled game
// time times `speed`, so time scale 0 and a disabled Animator both hold the pose;
// with "updateMode": "UnscaledTime" it is real time times `speed` instead, for
// what moves while the game is slowed or paused (the action camera, pause panels).
// Normalized time counts plays: it passes 1 when a state has played once and keeps
// rising; a state that does not loop holds its last pose.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.hpp"
#include "engine/anim/animator_parameter_id.hpp"
#include "engine/anim/pose_mixer.hpp"
#include "engine/core/component.hpp"

namespace eng {

enum class AnimatorUpdateMode { Normal, UnscaledTime };

}  // namespace eng

ENG_ENUM(eng::AnimatorUpdateMode, "Normal", "UnscaledTime")

namespace eng {

struct AnimatorStateInfo {
    std::string name;  // empty when the Animator has no controller
    float normalizedTime = 0;
    float length = 0;  // seconds one play of the state takes at its own speed
    float speed = 1;
    bool loop = false;
    bool isName(std::string_view n) const { return !name.empty() && name == n; }
};

class Animator : public Component {
    ENG_COMPONENT(Animator)
    AssetRef<AnimatorController> controller;
    float speed = 1;  // playback speed of the whole machine
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

    void setFloat(const std::string& name, float value);
    void setInteger(const std::string& name, int value);
    void setBool(const std::string& name, bool value);
    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);
    float getFloat(const std::string& name) const;
    int getInteger(const std::string& name) const;
    bool getBool(const std::string& name) const;  // also a pending trigger
    bool hasParameter(const std::string& name) const;
    // The same by a parameter's id; one the controller lacks is skipped without a warning.
    void setFloat(AnimatorParameterId& id, float value);
    void setBool(AnimatorParameterId& id, bool value);

    // Jumps to a state without a fade; the state keeps its time when already current.
    void play(const std::string& state);
    void play(const std::string& state, float normalizedTime);
    // Fades to a state over `duration` seconds, from its start.
    void crossFade(const std::string& state, float duration);

    AnimatorStateInfo currentStateInfo() const;  // the state being left during a fade
    AnimatorStateInfo nextStateInfo() const;     // the state faded to; empty name otherwise
    bool isInTransition() const { return next_.state >= 0; }

    // Runs the machine for `seconds` of its time (update passes the scaled frame time).
    void step(float seconds);

    void awake() override;
    void update() override;

  private:
    struct Param {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct Playing {
        int state = -1;
        float normalized = 0;
    };
    bool ready();
    int findParam(const std::string& name, AnimatorParameterType want) const;
    // The index of `id` in the bound controller, or -1; also when of another kind than `want`.
    int indexOf(AnimatorParameterId& id, AnimatorParameterType want);
    const AnimatorParameter* paramInfo(const std::string& name) const;
    void warnOnce(const std::string& what) const;
    int findState(const std::string& name) const;
    void advance(Playing& p, float seconds, std::vector<const AnimationEvent*>& fired);
    bool conditionsHold(const AnimatorTransition& t) const;
    bool exitTimeReached(const AnimatorTransition& t, float before, float after) const;
    void startTransition(int to, float duration);
    void pose();
    PoseMixer::Motion& motion(int state);  // tied to the parts on first use
    AnimatorStateInfo info(const Playing& p) const;

    // What a frame reads first, side by side; what it never reads last.
    const AnimatorController* bound_ = nullptr;
    std::vector<Param> params_;
    Playing current_;
    Playing next_;  // the state faded to, while fading
    float fadeElapsed_ = 0, fadeDuration_ = 0;
    // What the last pose sampled: the states, the places in their motions and the
    // fade's weight. When nothing of it moves (the game paused, a state held at its
    // end) the parts keep the pose worked out then.
    struct Posed {
        int current = -1, next = -1;
        float currentAt = 0, nextAt = 0, fade = 0;
        bool operator==(const Posed&) const = default;
    };
    Posed posed_;
    std::vector<PoseMixer::Motion> motions_;  // one for each state of the bound controller
    PoseMixer mixer_{PoseMixer::Fill::Rest};
    std::shared_ptr<AnimatorController> kept_;  // alive while the motions point into its curves
    mutable std::vector<std::string> warned_;
};

}  // namespace eng
