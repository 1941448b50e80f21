#pragma once
// Conversions between the engine's math types and Bullet's. Both use the same
// quaternion and vector formulas, so components map one to one. Also the Bullet
// objects behind the opaque names of the public headers (collider.hpp, rigidbody.hpp).
#include <btBulletDynamicsCommon.h>

#include <memory>

#include "engine/math/quat.hpp"

namespace eng {

// A collider's shape.
struct NativeShape {
    std::unique_ptr<btCollisionShape> bt;
};
// A body in the world: a Rigidbody's, or a collider's own (static, trigger, character).
class NativeBody : public btRigidBody {
  public:
    using btRigidBody::btRigidBody;
};
// A Rigidbody's shape made of its colliders' shapes.
class NativeCompound : public btCompoundShape {
  public:
    using btCompoundShape::btCompoundShape;
};

}  // namespace eng

namespace eng::bt {

// A built shape (or none) as a collider holds it.
inline std::unique_ptr<NativeShape> own(std::unique_ptr<btCollisionShape> shape) {
    if (!shape) return nullptr;
    return std::make_unique<NativeShape>(NativeShape{std::move(shape)});
}

inline btVector3 vec(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 vec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion quat(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat quat(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform pose(Vec3 p, Quat q) { return btTransform(quat(q), vec(p)); }

}  // namespace eng::bt
