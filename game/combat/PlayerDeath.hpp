#pragma once
// On the player's dead body: when it appears, a "Stuck" place within 20 units
// shows its own stuck body instead and the death camera turns to it; 6 seconds
// later the level controller ends the mode (outcome, record or missed panel).
#include "engine/core/component.hpp"

class PlayerDeath : public eng::Component {
    ENG_COMPONENT(PlayerDeath)

    struct Op {
        static constexpr eng::OpName GameOver{"GameOver"};
    };

    eng::Ref<eng::GameObject> hunterRagdoll;
    eng::Ref<eng::GameObject> deathCamera;

    void start() override;
    void GameOver();
};
