#pragma once
// Gives the level scene its look when it becomes active: sky, ambient light,
// fog and terrain, chosen by the mode and, in the campaign, by the level.
// Hunting always plays in the African look, survival in the desert night.
#include <vector>

#include "engine/core/component.hpp"
#include "game/frontend/Environment.hpp"
#include "game/frontend/LevelEnvironment.hpp"

class EnvironmentSetting : public eng::Component {
    ENG_COMPONENT(EnvironmentSetting)

    std::vector<Environment> environment;            // indexed by EnvironmentNum
    std::vector<LevelEnvironment> levelEnvironment;  // entry n - 1 for campaign level n

    void start() override;
    // The environment index for the running mode and level.
    int chosenEnvironment() const;
    void SetEnvironment(int index);
};
