#pragma once
// Switches objects on and off `time` seconds after it first becomes active.
#include <vector>

#include "engine/core/game_object.hpp"

class EnableDisableAfterSeconds : public eng::Component {
    ENG_COMPONENT(EnableDisableAfterSeconds)

    struct Op {
        static constexpr eng::OpName Switch{"Switch"};
    };

    float time = 1;
    std::vector<eng::Ref<eng::GameObject>> enableObjects;
    std::vector<eng::Ref<eng::GameObject>> disableObjects;

    void start() override;
    void Switch();
};
