#pragma once
// Spins its object about its own z axis by `speed` degrees a frame, from 1 s
// after each activation.
#include "engine/core/component.hpp"

class rotate : public eng::Component {
    ENG_COMPONENT(rotate)

    struct Op {
        static constexpr eng::OpName BeginRotate{"BeginRotate"};
    };

    float speed = 5;  // degrees per frame
    bool StartRotate = false;

    void onEnable() override;
    void update() override;
    void BeginRotate() { StartRotate = true; }
};
