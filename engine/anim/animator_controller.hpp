#pragma once
// The state machine an Animator runs, authored as an asset file
// ("animators/Gun.json"):
//
//   {"parameters": [{"name": "Shoot", "type": "Trigger"},
//                   {"name": "movementX", "type": "Float", "defaultFloat": 0}],
//    "defaultState": "Idle",
//    "states": [{"name": "Idle", "length": 1, "loop": true},
//               {"name": "Shoot", "length": 0.4, "speed": 1.5, "clip": "animations/GunShoot.json"},
//               {"name": "Walk", "length": 1, "loop": true,
//                "curves": [{"part": "Body", "rotations": [{"time": 0, "value": [0, 0, 5]}]}]}],
//    "transitions": [{"from": "Idle", "to": "Shoot", "conditions": [{"parameter": "Shoot"}]},
//                    {"from": "Shoot", "to": "Idle",
//                     "hasExitTime": true, "exitTime": 1, "duration": 0.1},
//                    {"from": "Any", "to": "Walk",
//                     "conditions": [{"parameter": "movementX", "mode": "Greater",
//                                     "threshold": 0.5}]}]}
//
// A state plays its clip (stretched to the state's length), its own curves, or both;
// a state with neither only keeps time. Its length is in seconds (0 takes the clip's).
// Parameters are Float, Int, Bool or Trigger. Conditions: If / IfNot (bools and
// triggers), Greater / Less (numbers), Equals / NotEqual (ints). A transition fires
// when all its conditions hold and, with `hasExitTime`, once the state's normalized
// time reaches `exitTime` (for a looping state: each time a loop passes it). It fades
// over `duration` seconds. "Any" as `from` leaves from every other state. The first
// state is the default when `defaultState` is not given.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_clip.hpp"
#include "engine/assets/asset_ref.hpp"

namespace eng {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

}  // namespace eng

ENG_ENUM(eng::AnimatorParameterType, "Float", "Int", "Bool", "Trigger")
ENG_ENUM(eng::AnimatorConditionMode, "If", "IfNot", "Greater", "Less", "Equals", "NotEqual")

namespace eng {

struct AnimatorParameter {
    ENG_RECORD(AnimatorParameter)
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

struct AnimatorCondition {
    ENG_RECORD(AnimatorCondition)
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
    // Filled in when the controller loads.
    int parameterIndex = -1;
    AnimatorParameterType parameterType = AnimatorParameterType::Float;
};

struct AnimatorTransition {
    ENG_RECORD(AnimatorTransition)
    std::string from;  // a state name, or "Any"
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;  // normalized time of the source state
    float duration = 0;  // seconds of cross-fade
    int fromIndex = -1;  // -1: any state
    int toIndex = -1;
};

struct AnimatorState {
    ENG_RECORD(AnimatorState)
    std::string name;
    float length = 0;
    bool loop = false;
    float speed = 1;
    AssetRef<AnimationClip> clip;
    std::vector<PartCurve> curves;  // keys in seconds of the state's length
    std::vector<AnimationEvent> events;
    // The transitions that may leave this state, in the order they are tried: from
    // any state first, then its own, each in file order (filled in when the
    // controller loads).
    std::vector<int> leaving;
};

class AnimatorController {
  public:
    ENG_RECORD(AnimatorController)
    static constexpr const char* kAssetType = "animator";

    std::vector<AnimatorParameter> parameters;
    std::string defaultState;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;

    int defaultStateIndex = 0;

    int stateIndex(const std::string& name) const;
    int parameterIndex(const std::string& name) const;
    // Checks names and values and links transitions to states and parameters;
    // throws LoadError naming the place.
    void resolve();
    static std::shared_ptr<AnimatorController> loadFile(const std::string& fullPath);
};

}  // namespace eng
