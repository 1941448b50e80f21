#pragma once
// Hides its own object `duration` seconds after each activation. Only one
// hide waits at a time: a reactivation starts the wait afresh.
#include "engine/core/component.hpp"

class DisableObjectC : public eng::Component {
    ENG_COMPONENT(DisableObjectC)

    struct Op {
        static constexpr eng::OpName Hide{"Hide"};
    };

    float duration = 4;

    void onEnable() override;
    void Hide();
};
