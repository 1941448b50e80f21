#pragma once
// Blends sampled curves into the local poses of a model's named parts.
//
// The Animator writes every part its states have ever animated on every frame,
// filling missing weight with the part's rest pose (the pose it had when first
// animated), so a state that leaves a part alone puts it back. The clip player
// writes only the parts its playing clips animate, by their normalized weights.
//
// A motion (a state's clip and its own curves, a clip) is tied to its parts once.
// Most frames pose one motion alone at full weight (a creature walking): then
// only the keys that move are sampled, straight into their parts, and a part held
// still or at rest is written again only when something else has moved it.
#include <cstdint>
#include <initializer_list>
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

    // A motion's curves, each tied to the part it poses and with its own playhead's
    // place in the keys. Owned by the caller, filled by tie().
    class Motion {
      private:
        friend class PoseMixer;
        struct Track {
            const PartCurve* curve = nullptr;
            float scale = 1;  // seconds into the curve per unit of the motion's place
            int channel = 0;
            bool movingPosition = false, movingRotation = false;  // keys that differ
            CurveCursor cursor;
        };
        std::vector<Track> tracks_;  // only curves whose part was found
        std::uint64_t binding_ = 0;  // the mixer's binding the tracks' channels belong to
        bool single_ = false;        // no part's position or rotation comes from two curves
    };
    // Curves that must outlive the motion tied to them; `curves` may be null (none).
    struct Curves {
        const std::vector<PartCurve>* curves;
        float scale;
    };

    // Parts are looked up under `root`; forgets every part found so far and unties
    // every motion.
    void bind(Transform& root);
    bool bound() const { return binding_ != 0; }
    // Finds the part a path names: "." the root, "A/B" a path, "B" any descendant by name.
    static Transform* findPart(Transform& root, const std::string& part);

    bool tied(const Motion& m) const { return m.binding_ == binding_ && bound(); }
    // Ties `m` anew to these curves, each sampled at the motion's place times its scale.
    void tie(Motion& m, std::initializer_list<Curves> curves);

    // A blend: begin(), add() each motion with its weight, apply() to the parts.
    void begin();
    void add(Motion& m, float at, float weight);
    void apply();
    // Poses `m` alone at full weight: what begin(), add(m, at, 1), apply() pose.
    void pose(Motion& m, float at);
    // Keeps the last pose: puts back only what something else has moved since.
    void hold();

  private:
    // What a frame reads and writes of a part, one cache line each; the rest poses
    // lie beside them in rests_.
    struct alignas(64) Channel {
        Ref<Transform> part;
        // The weighted sums while blending; what they gave is the pose written.
        Vec3 position;
        Quat rotation;
        float positionWeight = 0, rotationWeight = 0;
        bool animatesPosition = false, animatesRotation = false;
        bool partlyStill = false;  // posed alone, one of its position and rotation stays
    };
    struct Rest {
        Vec3 position;
        Quat rotation;
    };
    // The channel of a part, found by name once; -1 when there is no such part.
    int channel(const std::string& part);
    void write(size_t channel, Transform& t) const;
    bool movedSince(const Transform& t) const;  // by something else since the last write

    // What a frame reads first, side by side; what it never reads last.
    Fill fill_;
    std::uint64_t binding_ = 0;  // 0 until bound
    Ref<Transform> rootRef_;
    std::vector<Channel> channels_;
    // The motion pose() wrote alone last, while nothing else was mixed, and the
    // channels it leaves still then: those it poses only with keys that never
    // change, and those it leaves at rest.
    const Motion* alone_ = nullptr;
    std::vector<int> still_;
    std::uint64_t writtenAt_ = 0;  // Transform::changeClock() after the last write
    Transform* root_ = nullptr;
    std::vector<Rest> rests_;                      // the pose each part had when first animated
    std::unordered_map<std::string, int> byName_;  // -1: no such part
};

}  // namespace eng
