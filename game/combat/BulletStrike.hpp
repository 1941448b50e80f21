#pragma once
// What a bullet hands to the hit receiver it struck: enough to hurt, push and
// hang effects on it, so that receivers never need the bullet's own workings
// and the bullet's code depends on the receivers, not the other way round.
#include "engine/core/transform.hpp"
#include "engine/math/vec.hpp"

struct BulletStrike {
    eng::Transform& bullet;  // effects that follow the bullet hang here
    eng::Vec3 origin;        // where the shot was fired from: its distance
    int damage = 0;          // the bullet's damage before the zone's multiplier
    float force = 0;         // push along the bullet's forward direction
};
