#pragma once
// The gun shop's follow camera: stays `distance` behind and `height` above its
// target, turning toward the target's heading and rising or sinking toward the
// wanted height at the damping speeds, and looks at the target.
#include "engine/core/component.hpp"

class SmoothFollow : public eng::Component {
    ENG_COMPONENT(SmoothFollow)

    static eng::Ref<SmoothFollow> instance;  // the last one created

    eng::Ref<eng::Transform> target;
    float distance = 10;
    float height = 5;
    float rotationDamping = 0;
    float heightDamping = 0;

    void awake() override;
    void lateUpdate() override;
};
