#pragma once
// Base of every collider component. A collider sits on its object's layer; with
// `isTrigger` it reports overlaps instead of blocking. A collider under a Rigidbody
// (on the same object or an ancestor) moves with that body; one without is static
// and follows its transform when code moves it.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.hpp"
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
    // The shape's parameters; a change of any of them rebuilds the shape.
    using ShapeKey = std::array<float, 8>;
    virtual ShapeKey shapeKey() const { return {}; }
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
    // The shape no longer matches its parameters or the object's scale.
    bool shapeStale() const;
    void rebuildShape();
    // The object's world scale from the local scales up the hierarchy: the same
    // figure as lossyScale() without working out the world pose of a moving limb.
    Vec3 scaleFromLocals() const;
    // Pose of the shape's centre in the frame of `body` (an ancestor's or its own
    // transform, scale `bodyScale`), from local poses only.
    void poseIn(const Transform& body, Vec3 bodyScale, Vec3& position, Quat& rotation) const;

    std::unique_ptr<NativeShape> shape_;
    std::unique_ptr<NativeBody> object_;  // own Bullet object (static, trigger, character)
    ShapeKey builtKey_{};
    Vec3 builtScale_;
    int builtVersion_ = -1;
    mutable std::uint64_t scaleChecked_ = ~0ull;  // the scale epoch it was last found right at
    bool builtTrigger_ = false;
    Vec3 offset_;
    Vec3 lastPos_;
    Quat lastRot_;
    std::uint64_t syncedAt_ = 0;  // the transforms' change clock when last put in place
    Rigidbody* body_ = nullptr;   // attached body (solid child or trigger)
    int childIndex_ = -1;         // index in the body's compound shape
    Vec3 childPos_;               // its pose in the compound, as last given
    Quat childRot_;
    int group_ = 0;
    int builtLayer_ = 0;    // the layer its own Bullet object's pairs were found on
    int index_ = -1;        // in the system's list
    std::uint32_t id_ = 0;  // stable order of events
    int shapeVersion_ = 0;
    bool registered_ = false;
    bool needsAttach_ = false;
    bool inWorld_ = false;
};

}  // namespace eng
