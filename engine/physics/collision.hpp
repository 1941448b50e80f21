#pragma once
// What a collision call receives: the other side of the contact. The pointers are
// good for the duration of the call only; keep a Ref to anything needed later.
#include <vector>

#include "engine/math/vec.hpp"

namespace eng {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct ContactPoint {
    Vec3 point;            // world position of the contact
    Vec3 normal;           // points from the other collider towards this one
    float separation = 0;  // negative when the shapes overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
    Collider* collider = nullptr;      // the other collider
    Rigidbody* rigidbody = nullptr;    // its rigid body, if any
    GameObject* gameObject = nullptr;  // the other collider's object
    Transform* transform = nullptr;    // the other rigid body's transform, else the collider's
    Vec3 relativeVelocity;             // this side's velocity minus the other's, at first contact
    Vec3 impulse;                      // total impulse the solver applied in the step
    std::vector<ContactPoint> contacts;
};

}  // namespace eng
