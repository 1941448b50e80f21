#pragma once
// Base of every collider component. A collider sits on its object's layer; with
// `isTrigger` it reports overlaps instead of blocking. A collider under a Rigidbody
// (on the same object or an ancestor) moves with that body; one without is static
// and follows its transform when code moves it.
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/quat.hpp"
#include "engine/physics/bounds.hpp"

namespace eng {

class Rigidbody;
class PhysicsSystem;
// The physics world's own objects, opaque outside the physics folder.
struct NativeShape;
class NativeBody;

class Collider : public Component {
    ENG_COMPONENT(Collider)

  private:
    // What the sync needs of a collider only when it builds or moves one. Declared
    // first so that what it looks at for every collider at every sync (`isTrigger`
    // and the fields at the end) lies next to the shape's own fields that follow.
    std::unique_ptr<NativeShape> shape_;
    Rigidbody* body_ = nullptr;  // attached body (solid child or trigger)
    Vec3 builtScale_;
    Vec3 offset_;
    Vec3 lastPos_;
    Quat lastRot_;
    std::uint64_t syncedAt_ = 0;  // the transforms' change clock when last put in place
    int childIndex_ = -1;         // index in the body's compound shape
    int group_ = 0;
    int builtLayer_ = 0;    // the layer its own Bullet object's pairs were found on
    int index_ = -1;        // in the system's list
    std::uint32_t id_ = 0;  // stable order of events
    bool registered_ = false;
    bool needsAttach_ = false;

  public:
    bool isTrigger = false;

    Collider();
    ~Collider() override;

    // The rigid body this collider belongs to, or nullptr for a static collider.
    Rigidbody* attachedRigidbody() const;
    // World box around the collider as the physics world sees it.
    Bounds bounds() const;
    // In the physics world now (enabled, active, built).
    bool inWorld() const;

    // The collider's surface as world-space triangles (indices into `vertices`), wound
    // so that (b - a) x (c - a) points out of the solid. Used for navigation meshes.
    virtual void collectTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const;

    // Call after changing the shape's data in place (mesh vertices, terrain heights).
    void markShapeChanged() { ++shapeVersion_; }

    // Engine hooks.
    void onEnable() override;
    void onDisable() override;

  protected:
    // The shape's parameters; a change of any of them rebuilds the shape. A shape
    // made from its own plain fields names them once, from its constructor, with
    // watchShape; they are then compared where they lie, bit for bit, at every look.
    // One made from more than its fields gives them here instead.
    using ShapeKey = std::array<float, 8>;
    virtual ShapeKey shapeKey() const;
    // `fields` are members of this component declared side by side, in order.
    template <class First, class... Rest>
    void watchShape(const First& first, const Rest&... rest) {
        const char* from = reinterpret_cast<const char*>(&first);
        const char* end = from + sizeof first;
        ((end = reinterpret_cast<const char*>(&rest) + sizeof rest), ...);
        constexpr std::size_t bytes = (sizeof(First) + ... + sizeof(Rest));
        static_assert(bytes <= sizeof(ShapeKey) && bytes % 4 == 0);
        watchShapeBytes(from, static_cast<std::size_t>(end - from), bytes);
    }
    // Builds the shape for the object's world scale. `offset` receives the shape's
    // centre in the object's space, already scaled.
    virtual std::unique_ptr<NativeShape> buildShape(Vec3 scale, Vec3& offset) const = 0;
    // A character controller keeps its own Bullet object, never part of a body.
    virtual bool isCharacter() const { return false; }
    // Shape for a moving (non-kinematic) body: concave shapes need a convex stand-in.
    bool forMovingBody() const;
    // Runs after the collider's Bullet object is (re)made.
    virtual void onBuilt() {}
    // The shape keeps to the world's axes whatever the object's rotation.
    virtual bool upright() const { return false; }
    // Moves the collider's own Bullet object to the transform at once.
    void syncNow();
    // World pose of the shape's centre.
    void shapeFrame(Vec3& position, Quat& rotation) const;
    Vec3 shapeOffset() const { return offset_; }

    NativeBody* ownObject() const { return object_.get(); }
    NativeShape* shape() const { return shape_.get(); }

  private:
    friend class PhysicsSystem;
    friend class Rigidbody;
    void watchShapeBytes(const char* from, std::size_t span, std::size_t bytes);
    // The shape no longer matches its parameters, its trigger flag or the object's
    // scale. Looked at for every collider at every sync: the common case, nothing
    // changed, takes no call.
    bool shapeStale() const {
        if (isTrigger != builtTrigger_ || shapeVersion_ != builtVersion_) return true;
        if (watched_ ? watchedChanged() : keyStale()) return true;
        // World scales change only by a local scale or a parent changing somewhere.
        return scaleChecked_ != Transform::scaleEpoch() && scaleStale();
    }
    bool watchedChanged() const {
        // A comparison of a size known here is a few wide loads, no call and no loop:
        // the walk runs it for hundreds of colliders, twice a frame.
        const char* built = reinterpret_cast<const char*>(builtKey_.data());
        switch (watchedWords_) {
            case 1:
                return differ<4>(built);
            case 2:
                return differ<8>(built);
            case 3:
                return differ<12>(built);
            case 4:
                return differ<16>(built);
            case 5:
                return differ<20>(built);
            case 6:
                return differ<24>(built);
            case 7:
                return differ<28>(built);
            default:
                return differ<32>(built);
        }
    }
    template <std::size_t Bytes>
    bool differ(const char* built) const {
        return std::memcmp(watched_, built, Bytes) != 0;
    }
    bool keyStale() const;
    bool scaleStale() const;
    void rebuildShape();
    // The object's world scale from the local scales up the hierarchy: the same
    // figure as lossyScale() without working out the world pose of a moving limb.
    Vec3 scaleFromLocals() const;
    // Pose of the shape's centre in the frame of `body` (an ancestor's or its own
    // transform, scale `bodyScale`), from local poses only.
    void poseIn(const Transform& body, Vec3 bodyScale, Vec3& position, Quat& rotation) const;
    // The same for a shape `offset` from `part`'s origin that turns with it, when `body`
    // is `part` or above it (false otherwise): what a body's limb needs, without a look
    // at its collider.
    static bool poseBelow(const Transform& part, Vec3 offset, const Transform& body, Vec3 bodyScale,
                          Vec3& position, Quat& rotation);

    // What every sync looks at for every collider, from `isTrigger` on to the shape's
    // fields that follow in the collider's own type: the walk over hundreds of limbs
    // is bound by the memory it touches, not by the comparisons.
    bool builtTrigger_ = false;
    bool inWorld_ = false;
    std::uint8_t watchedWords_ = 0;
    int shapeVersion_ = 0;
    int builtVersion_ = -1;
    mutable std::uint64_t scaleChecked_ = ~0ull;  // the scale epoch it was last found right at
    std::unique_ptr<NativeBody> object_;          // own Bullet object (static, trigger, character)
    const char* watched_ = nullptr;               // the watched fields (watchShape), or null
    ShapeKey builtKey_{};
};

}  // namespace eng
