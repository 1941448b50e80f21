#pragma once
// Turns its object toward `target` every frame (the death camera on the
// player's body).
#include "engine/core/game_object.hpp"

class CameraLookAt : public eng::Component {
    ENG_COMPONENT(CameraLookAt)

    eng::Ref<eng::GameObject> target;

    void update() override;
};
