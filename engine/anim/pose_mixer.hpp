#pragma once
// Blends sampled curves into the local poses of a model's named parts.
//
// The Animator writes every part its states have ever animated on every frame,
// filling missing weight with the part's rest pose (the pose it had when first
// animated), so a state that leaves a part alone puts it back. The clip player
// writes only the parts its playing clips animate, by their normalized weights.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/anim/animation_clip.hpp"
#include "engine/core/object.hpp"

namespace eng {

class Transform;

class PoseMixer {
  public:
    enum class Fill { Rest, Normalize };
    explicit PoseMixer(Fill fill) : fill_(fill) {}

    // Parts are looked up under `root`; forgets every part found so far.
    void bind(Transform& root);
    bool bound() const { return root_ != nullptr; }
    // Finds the part a path names: "." the root, "A/B" a path, "B" any descendant by name.
    static Transform* findPart(Transform& root, const std::string& part);

    void begin();
    // Adds a curve sampled at `t` seconds with `weight`.
    void add(const PartCurve& curve, float t, float weight);
    void apply();

  private:
    struct Channel {
        Ref<Transform> part;
        Vec3 restPosition;
        Quat restRotation;
        bool animatesPosition = false, animatesRotation = false;
        Vec3 position;
        Quat rotation;
        float positionWeight = 0, rotationWeight = 0;
    };
    struct Binding {
        const PartCurve* curve = nullptr;
        std::string part;  // checked too: another curve may sit where a dropped one was
        int channel = -1;
        CurveCursor cursor;
    };
    Channel* channel(const std::string& part);
    // The binding of the next curve added: a mixer is fed the same curves in the
    // same order frame after frame, so each is looked up by name only once, and
    // each keeps its own playhead's place in the keys.
    Binding& bindingOf(const PartCurve& curve);

    Fill fill_;
    Ref<Transform> rootRef_;
    Transform* root_ = nullptr;
    std::vector<Channel> channels_;
    std::unordered_map<std::string, int> byName_;  // -1: no such part
    std::vector<Binding> order_;                   // the curves added since begin(), as last seen
    size_t cursor_ = 0;
};

}  // namespace eng
