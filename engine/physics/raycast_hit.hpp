#pragma once
// One result of a ray cast. `collider` and `rigidbody` stay valid until the end of
// the frame (objects are destroyed only then); keep a Ref<Collider> across frames.
#include "engine/math/vec.hpp"

namespace eng {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct RaycastHit {
    Vec3 point;
    Vec3 normal;
    float distance = 0;
    int triangleIndex = -1;  // mesh and terrain colliders; -1 otherwise
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the collider's attached rigid body, if any

    GameObject* gameObject() const;
    // The rigid body's transform when there is one, else the collider's (as editors do).
    Transform* transform() const;
};

}  // namespace eng
