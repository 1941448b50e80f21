#pragma once
// A key-framed motion of a model's named parts, authored as an asset file
// ("animations/Run.json"):
//
//   {"name": "Run", "length": 0.8, "loop": true,
//    "curves": [{"part": "LegL",
//                "rotations": [{"time": 0, "value": [30, 0, 0]},
//                              {"time": 0.4, "value": [-30, 0, 0]}],
//                "positions": [{"time": 0, "value": [0, 1, 0]}]}],
//    "events": [{"time": 0.4, "function": "Step"}]}
//
// A part is a descendant of the animated object, found by name, or by a path of
// names ("Body/Head"); "." is the animated object itself. Rotations are Euler
// degrees (or [x, y, z, w]); between keys positions move linearly and rotations
// turn the short way at an even pace (keys up to 30 degrees apart, as most are,
// blend straight, off that pace by at most a seventh of a degree); before the
// first key and after the last the end key holds.
// Events call an operation by name on the animated object's components when the
// playback passes their time (seconds into the clip); `arg` is the argument as text.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/type_registry.hpp"

namespace eng {

class GameObject;

struct PositionKey {
    ENG_RECORD(PositionKey)
    float time = 0;
    Vec3 value;
};

struct RotationKey {
    ENG_RECORD(RotationKey)
    float time = 0;
    Quat value;
};

// Where a playhead found a curve's keys last: sampled again a little later it
// finds them at once; after a jump (a loop, a new state) it searches again.
struct CurveCursor {
    std::uint32_t position = 0, rotation = 0;
};

struct PartCurve {
    ENG_RECORD(PartCurve)
    std::string part;
    std::vector<PositionKey> positions;
    std::vector<RotationKey> rotations;

    // False when the curve has no keys of that kind.
    bool samplePosition(float t, Vec3& out) const;
    bool sampleRotation(float t, Quat& out) const;
    bool samplePosition(float t, Vec3& out, CurveCursor& at) const;
    bool sampleRotation(float t, Quat& out, CurveCursor& at) const;
    // For a pose written straight to a part: only the kinds asked for (a null out
    // skips its kind; so does a kind without keys), the rotation left unnormalized
    // (its length between a quarter and 1) for a caller that normalizes it anyway,
    // as Transform::setLocalRotation does. Position and rotation keys at the same
    // times (as most are) share one search and one fraction.
    void samplePoseUnnormalized(float t, Vec3* position, Quat* rotation, CurveCursor& at) const;
    float lastKeyTime() const;
};

struct AnimationEvent {
    ENG_RECORD(AnimationEvent)
    float time = 0;
    std::string function;
    std::string arg;

    // Calls `function` on every component of `target` that has it.
    void fire(GameObject& target) const;
};

class AnimationClip {
  public:
    ENG_RECORD(AnimationClip)
    static constexpr const char* kAssetType = "animclip";

    std::string name;  // the file's name without extension when not given
    float length = 0;  // seconds; 0 takes the time of the last key
    bool loop = false;
    std::vector<PartCurve> curves;
    std::vector<AnimationEvent> events;

    // Sorts keys and fills in the length; throws LoadError on values that cannot play.
    void validate(const std::string& place);
    static std::shared_ptr<AnimationClip> loadFile(const std::string& fullPath);
};

}  // namespace eng
