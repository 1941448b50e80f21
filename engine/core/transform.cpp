/*
 * Keeps a scene object's pose in its local fields and derives the world pose from them on demand.
 * World setters convert their value into the parent's frame and store it through place() or
 * placePose(), which stamp a change and drop the cached world pose here and below. The world
 * getters refill that cache through updateWorld(). setParent() and setSiblingIndex() rewire the
 * hierarchy and tell the engine through structureChanged().
 */
#include "engine/core/transform.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/assert.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"

namespace eng {

// setLocalRotation() leaves eulerHint_ as it was, so the hint counts only while it still gives the
// stored rotation. The sign of the dot product is dropped because q and -q are the same turn.
Vec3 Transform::authoredLocalEulerAngles() const {
    if (std::fabs(Quat::dot(Quat::euler(eulerHint_), localRotation_)) > 1 - 1e-6f)
        return eulerHint_;
    return localEulerAngles();
}

void Transform::forgetWorld() {
    worldValid_ = false;
    for (Transform* c : children_)
        if (c->worldValid_) c->forgetWorld();
}

void Transform::updateWorld() const {
    if (worldValid_) return;
    // Asking the parent for rotation() and lossyScale() validates the parent too. That keeps the
    // rule that a valid transform has valid ancestors, on which forgetWorld() relies to stop
    // early.
    if (parent_) {
        worldPosition_ = parent_->transformPoint(localPosition_);
        worldRotation_ = (parent_->rotation() * localRotation_).normalized();
        // A product per axis: parent 2 and child 3 give 6. Shear from a turned child under an
        // uneven parent scale is lost here; localToWorldMatrix() keeps it.
        worldScale_ = Vec3::scale(parent_->lossyScale(), localScale_);
    } else {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    worldValid_ = true;
}

Vec3 Transform::position() const {
    updateWorld();
    return worldPosition_;
}

Quat Transform::rotation() const {
    updateWorld();
    return worldRotation_;
}

Vec3 Transform::lossyScale() const {
    updateWorld();
    return worldScale_;
}

void Transform::setPosition(Vec3 p) {
    place(localPosition_, parent_ ? parent_->inverseTransformPoint(p) : p);
}

void Transform::setRotation(Quat q) {
    place(localRotation_,
          parent_ ? (Quat::inverse(parent_->rotation()) * q).normalized() : q.normalized());
}

void Transform::setPositionAndRotation(Vec3 p, Quat q) {
    if (!parent_) return placePose(p, q.normalized());
    placePose(parent_->inverseTransformPoint(p),
              (Quat::inverse(parent_->rotation()) * q).normalized());
}

Mat4 Transform::localToWorldMatrix() const {
    Mat4 local = Mat4::trs(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Vec3 Transform::transformPoint(Vec3 p) const {
    Vec3 local = localRotation_ * Vec3::scale(localScale_, p) + localPosition_;
    return parent_ ? parent_->transformPoint(local) : local;
}

// Undoes transformPoint() from the root downwards. Without rotation, position x 1 and scale 2 turn
// x 5 into (5 - 1) * 0.5 = 2; an axis scaled by 0 gives 0.
Vec3 Transform::inverseTransformPoint(Vec3 p) const {
    Vec3 local = parent_ ? parent_->inverseTransformPoint(p) : p;
    Vec3 v = Quat::inverse(localRotation_) * (local - localPosition_);
    auto safe = [](float s) { return s == 0.0f ? 0.0f : 1.0f / s; };
    return {v.x * safe(localScale_.x), v.y * safe(localScale_.y), v.z * safe(localScale_.z)};
}

void Transform::lookAt(Vec3 target, Vec3 worldUp) {
    Vec3 dir = target - position();
    if (dir.sqrMagnitude() < 1e-12f) return;
    setRotation(Quat::lookRotation(dir, worldUp));
}

void Transform::translate(Vec3 delta, Space space) {
    setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::rotate(Vec3 eulerDeg, Space space) {
    Quat q = Quat::euler(eulerDeg);
    if (space == Space::Self)
        setLocalRotation(localRotation_ * q);
    else
        setRotation(q * rotation());
}

void Transform::rotate(Vec3 axis, float degrees, Space space) {
    Quat q = Quat::angleAxis(degrees, axis);
    if (space == Space::Self)
        setLocalRotation(localRotation_ * q);
    else
        setRotation(q * rotation());
}

void Transform::rotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat q = Quat::angleAxis(degrees, axis);
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

Transform* Transform::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

// Takes one name per round: "Gun/Muzzle" finds Gun among the children, then Muzzle under it. The
// first match in sibling order is final; a later sibling of the same name is not tried. An empty
// path gives this transform.
Transform* Transform::find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (name.empty() || name == ".") continue;
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->gameObject().name == name) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<Transform*>(cur);
}

// A transform counts as its own child here, so setParent() also refuses to parent an object to
// itself.
bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

int Transform::siblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::setSiblingIndex(int index) {
    if (!parent_) return;
    Engine::get().structureChanged(owner_);
    auto& sib = parent_->children_;
    sib.erase(std::find(sib.begin(), sib.end(), this));
    // Clamped after the erase, so size() is the last slot: among three siblings, 9 becomes 2.
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}

void Transform::detachFromParent() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::find(sib.begin(), sib.end(), this));
    parent_ = nullptr;
    setRoot(this);
    ++scaleEpoch_;
    moved();
}

void Transform::setRoot(Transform* root) {
    root_ = root;
    for (Transform* c : children_) c->setRoot(root);
}

void Transform::setParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    Engine::get().structureChanged(owner_);  // the hierarchy it leaves
    if (!ENG_ASSERT(!newParent || !newParent->isChildOf(*this),
                    "cannot parent '" + owner_.name + "' under its own descendant"))
        return;
    // Activity and world pose are read while the old parent is still linked; after the detach they
    // would no longer describe the old place.
    bool wasActive = owner_.activeInHierarchy();
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    detachFromParent();
    parent_ = newParent;
    if (newParent) {
        newParent->children_.push_back(this);
        setRoot(newParent->root_);
    }
    Engine::get().structureChanged(owner_);  // and the one it joins
    // detachFromParent() returns early when there was no parent, so the change is stamped here
    // too, now also on the new root.
    ++scaleEpoch_;
    moved();
    if (worldPositionStays) {
        setPosition(wp);
        setRotation(wr);
        // World scale divided by the parent's: 6 under 2 gives 3. Where the parent's is 0, the old
        // world scale becomes the local one.
        Vec3 ps = newParent ? newParent->lossyScale() : Vec3::one();
        auto div = [](float a, float b) { return b == 0.0f ? a : a / b; };
        setLocalScale({div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)});
    }
    owner_.hierarchyActivityMayHaveChanged(wasActive);
}

}  // namespace eng
