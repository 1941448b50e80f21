#pragma once
// The clip player: plays key-framed clips by name on a model's parts, cuts or
// fades between them and queues the next one.
//
//   {"type": "Animation", "clip": "animations/Idle.json",
//    "clips": ["animations/Idle.json", "animations/Run.json"], "playAutomatically": true}
//
// A clip's name is its `name` (or its file name). Clips run on scaled game time; a
// clip that does not loop stops at its end and leaves the last pose in place.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_clip.hpp"
#include "engine/anim/pose_mixer.hpp"
#include "engine/assets/asset_ref.hpp"
#include "engine/core/component.hpp"

namespace eng {

class Animation : public Component {
    ENG_COMPONENT(Animation)
    AssetRef<AnimationClip> clip;  // the default clip
    std::vector<AssetRef<AnimationClip>> clips;
    bool playAutomatically = true;

    // Plays the default clip, or the named one, at once, stopping every other clip.
    // A clip already playing goes on from where it is. False when there is no such clip.
    bool play();
    bool play(const std::string& name);
    // Fades the named clip in and every other out over `fadeLength` seconds.
    void crossFade(const std::string& name, float fadeLength = 0.3f);
    // Plays the named clip once every clip playing now has ended (at once if none is).
    void playQueued(const std::string& name);
    void stop();
    void stop(const std::string& name);

    bool isPlaying() const;
    bool isPlaying(const std::string& name) const;
    // Seconds into the named clip, or -1 when it is not playing.
    float time(const std::string& name) const;
    float weight(const std::string& name) const;
    AnimationClip* getClip(const std::string& name) const;
    void addClip(std::shared_ptr<AnimationClip> c);

    void start() override;
    void update() override;

  private:
    struct ClipState {
        std::shared_ptr<AnimationClip> clip;
        float time = 0;
        float weight = 0;
        float target = 0;
        float fadeRate = 0;  // weight per second; 0 cuts at once
        bool playing = false;
        PoseMixer::Motion motion;
    };
    ClipState* state(const std::string& name);
    const ClipState* state(const std::string& name) const;
    void startState(ClipState& s);

    std::vector<ClipState> states_;
    std::vector<std::string> queue_;
    PoseMixer mixer_{PoseMixer::Fill::Normalize};
};

}  // namespace eng
