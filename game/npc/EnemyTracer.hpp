#pragma once
// A soldier's tracer: flies its object (with its trail) from where it was made
// to the point it was sent to, then goes once the trail has faded.
#include "engine/core/component.hpp"
#include "engine/math/vec.hpp"

class EnemyTracer : public eng::Component {
    ENG_COMPONENT(EnemyTracer)

    float speed = 400;    // units per second
    float linger = 0.3f;  // seconds the object stays after arriving, for its trail

    void FlyTo(eng::Vec3 target);
    void update() override;
    bool arrived() const { return arrived_; }

  private:
    eng::Vec3 target_;
    bool flying_ = false;
    bool arrived_ = false;
};
