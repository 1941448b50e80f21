#pragma once
// Position, rotation and scale of a scene object, and its place in the hierarchy.
// Every GameObject has exactly one Transform; it lives and dies with its object.
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/math/mat4.hpp"

namespace eng {

class GameObject;

enum class Space { Self, World };

class Transform : public Object {
  public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    GameObject& gameObject() const { return owner_; }

    // Local pose, relative to the parent.
    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    // Setting the pose it already has, bit for bit, is no change: the stamps below
    // stay, and what follows the pose has nothing to do.
    void setLocalPosition(Vec3 p) { place(localPosition_, p); }
    void setLocalRotation(Quat q) { place(localRotation_, q.normalized()); }
    // Both at once, left as the two setters above would leave them, but looked at
    // once and stamped once: a part that moves and turns every frame (an animated
    // bone) is one change, not two.
    void setLocalPositionAndRotation(Vec3 p, Quat q) { placePose(p, q.normalized()); }
    void setLocalScale(Vec3 s) {
        if (std::memcmp(&localScale_, &s, sizeof s) == 0) return;
        localScale_ = s;
        ++scaleEpoch_;
        moved();
    }
    void setLocalEulerAngles(Vec3 e) {
        localRotation_ = Quat::euler(e);
        eulerHint_ = e;
        moved();
    }
    // Another transform's local pose whole, its authored angles too (a copy of a
    // template's part). The rotation is normalized as setLocalRotation does, so a
    // copy's pose, and the navigation mesh's key made from it, stays bit for bit.
    void setLocalPose(const Transform& other) {
        localPosition_ = other.localPosition_;
        localRotation_ = other.localRotation_.normalized();
        eulerHint_ = other.eulerHint_;
        localScale_ = other.localScale_;
        ++scaleEpoch_;
        moved();
    }
    // The Euler angles last set, while they still give the local rotation (an
    // authored -3 stays -3 rather than 357); otherwise localEulerAngles(). What
    // a file writer gives back.
    Vec3 authoredLocalEulerAngles() const;

    // World pose.
    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    Vec3 lossyScale() const;
    // Counts every change of a local scale or of a parent anywhere: while it stays
    // the same, no object's world scale has changed.
    static std::uint64_t scaleEpoch() { return scaleEpoch_; }
    // A clock that moves on at every change of a local pose or a parent anywhere; a
    // transform's stamp is its reading at the transform's own last change. The world
    // pose (or the pose in `below`'s frame, for a descendant of `below`) can have
    // changed since reading `clock` only if some stamp on the way up is later.
    static std::uint64_t changeClock() { return changeClock_; }
    bool changedSince(std::uint64_t clock, const Transform* below = nullptr) const {
        if (this == below) return false;
        if (stamp_ > clock) return true;
        // A hierarchy nothing in has changed since: no walk up it (the level's
        // scenery, a character standing still).
        if (root_->stamp_ <= clock && root_->belowStamp_ <= clock) return false;
        for (const Transform* t = parent_; t && t != below; t = t->parent_)
            if (t->stamp_ > clock) return true;
        return false;
    }
    // Whether any transform below this one's root (the root not counted) has changed
    // since reading `clock`: while none has, every pose in the root's frame stands,
    // however the root itself moved.
    bool belowRootChangedSince(std::uint64_t clock) const { return root_->belowStamp_ > clock; }
    void setPosition(Vec3 p);
    void setRotation(Quat q);
    void setEulerAngles(Vec3 e) { setRotation(Quat::euler(e)); }
    // As setPosition then setRotation, to the bit, as one change.
    void setPositionAndRotation(Vec3 p, Quat q);

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    // Turns the object so its forward (+Z) points along `dir`.
    void setForward(Vec3 dir) { setRotation(Quat::lookRotation(dir)); }

    Mat4 localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
    Vec3 transformPoint(Vec3 p) const;
    Vec3 inverseTransformPoint(Vec3 p) const;
    Vec3 transformDirection(Vec3 d) const { return rotation() * d; }
    Vec3 inverseTransformDirection(Vec3 d) const { return Quat::inverse(rotation()) * d; }

    void lookAt(Vec3 target, Vec3 worldUp = Vec3::up());
    void lookAt(const Transform& target, Vec3 worldUp = Vec3::up()) {
        lookAt(target.position(), worldUp);
    }
    void translate(Vec3 delta, Space space = Space::Self);
    void rotate(Vec3 eulerDeg, Space space = Space::Self);
    void rotate(Vec3 axis, float degrees, Space space = Space::Self);
    void rotateAround(Vec3 point, Vec3 axis, float degrees);

    // Hierarchy.
    Transform* parent() const { return parent_; }
    Transform& root() { return *root_; }
    const Transform& root() const { return *root_; }
    // Keeps the world pose by default, like moving an object in an editor.
    // Parenting under this transform's own descendant is a programmer error
    // (assert.hpp) and changes nothing.
    void setParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* child(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // Descendant by a path of names ("Gun/Muzzle"), or nullptr.
    Transform* find(std::string_view path) const;
    bool isChildOf(const Transform& other) const;
    int siblingIndex() const;
    void setSiblingIndex(int index);

  private:
    friend class GameObject;
    friend class Engine;
    void detachFromParent();
    void setRoot(Transform* root);
    // Out of every hierarchy at once, its children forgotten: for objects freed
    // together, whose transforms must point at none of the others.
    void cutLoose() {
        children_.clear();
        parent_ = nullptr;
        root_ = this;
    }
    // The world position, rotation and scale are worked out once after a change
    // here or above: a valid one has valid ancestors, so an invalid one has only
    // invalid descendants and forgetting stops there.
    void moved() {
        stamp_ = ++changeClock_;
        if (parent_) root_->belowStamp_ = stamp_;
        if (worldValid_) forgetWorld();
    }
    template <class V>
    void place(V& field, const V& value) {
        if (std::memcmp(&field, &value, sizeof value) == 0) return;
        field = value;
        moved();
    }
    void placePose(const Vec3& p, const Quat& q) {
        if (std::memcmp(&localPosition_, &p, sizeof p) == 0 &&
            std::memcmp(&localRotation_, &q, sizeof q) == 0)
            return;
        localPosition_ = p;
        localRotation_ = q;
        moved();
    }
    void forgetWorld();
    void updateWorld() const;

    GameObject& owner_;
    // What every look for a change reads, side by side.
    Transform* parent_ = nullptr;
    Transform* root_ = this;  // the top of its hierarchy, itself when it has no parent
    std::uint64_t stamp_ = 0;
    std::uint64_t belowStamp_ = 0;  // the latest stamp below it, kept on a root
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 eulerHint_;
    Vec3 localScale_ = Vec3::one();
    std::vector<Transform*> children_;
    mutable Vec3 worldPosition_;
    mutable Quat worldRotation_;
    mutable Vec3 worldScale_;
    mutable bool worldValid_ = false;
    static inline std::uint64_t scaleEpoch_ = 0;
    static inline std::uint64_t changeClock_ = 0;
};

}  // namespace eng
