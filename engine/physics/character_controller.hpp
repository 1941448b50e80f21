#pragma once
// An upright capsule moved by code, not by forces: move() slides along walls, climbs
// steps up to `stepOffset` and slopes up to `slopeLimit`, and is stopped by what it
// hits. It stays `skinWidth` clear of surfaces. Other colliders see it as a solid
// capsule; it sets off triggers. `center` is in the object's space.
#include "engine/physics/collider.hpp"

namespace eng {

// What the last move touched (bits).
enum CollisionFlags : int {
    kCollidedNone = 0,
    kCollidedSides = 1,
    kCollidedAbove = 2,
    kCollidedBelow = 4
};

class CharacterController : public Collider {
    ENG_COMPONENT(CharacterController)

    Vec3 center;
    float radius = 0.5f;
    float height = 2;
    float slopeLimit = 45;  // degrees
    float stepOffset = 0.3f;
    float skinWidth = 0.08f;
    float minMoveDistance = 0.001f;

    CharacterController() { watchShape(center, radius, height); }
    // Moves by `motion` (world units, not per second). Returns the CollisionFlags bits.
    int move(Vec3 motion);
    // Moves at `speed` (units per second, y ignored) with gravity; true when grounded.
    bool simpleMove(Vec3 speed);

    bool isGrounded() const { return grounded_; }
    int collisionFlags() const { return flags_; }
    // Actual motion of the last move per second of game time.
    Vec3 velocity() const { return velocity_; }

  protected:
    std::unique_ptr<NativeShape> buildShape(Vec3 scale, Vec3& offset) const override;
    bool isCharacter() const override { return true; }
    bool upright() const override { return true; }

  private:
    struct SweepHit {
        bool hit = false;
        float fraction = 1;
        Vec3 normal;
        Vec3 point;
    };
    SweepHit sweep(Vec3 from, Vec3 to) const;
    Vec3 recover(Vec3 pos) const;
    // The surface under a contact: walkable ground, or the edge of some (a step's).
    bool walkableAt(Vec3 contact, Vec3 normal, float minWalkY) const;

    bool grounded_ = false;
    int flags_ = 0;
    Vec3 velocity_;
    float fallSpeed_ = 0;
};

}  // namespace eng
