#pragma once
// An obstacle sensor: a ray 5 units ahead from `seePoint`; while it hits,
// "hardleDetect" is raised, and it drops 5 s after a hit (the next frame with
// a hit raises it again). One drop waits at a time, and a new obstacle is
// logged once, not every frame.
#include "engine/core/game_object.hpp"

namespace eng {
class Animator;
}

class AnimController : public eng::Component {
    ENG_COMPONENT(AnimController)

    struct Op {
        static constexpr eng::OpName AnimSetBool{"AnimSetBool"};
    };

    eng::Ref<eng::Animator> animator;
    eng::Ref<eng::Transform> seePoint;  // none: the own position
    int mask = ~(1 << 2);               // layers the ray can hit
    bool detected = false;

    void update() override;
    void AnimSetBool();

  private:
    eng::Ref<eng::GameObject> lastSeen_;
};
