#pragma once
// Gives the level scene its look when it becomes active: sky, ambient light,
// fog and terrain, chosen by the mode and, in the campaign, by the level.
// Hunting always plays in the African look, survival in the desert night; each of
// these modes also gets its own ground on top of the terrain (cover and the lanes
// the beasts charge along), placed when the mode's look is set.
#include <vector>

#include "engine/assets/template_ref.hpp"
#include "engine/core/component.hpp"
#include "game/frontend/Environment.hpp"
#include "game/frontend/LevelEnvironment.hpp"

class EnvironmentSetting : public eng::Component {
    ENG_COMPONENT(EnvironmentSetting)

    std::vector<Environment> environment;            // indexed by EnvironmentNum
    std::vector<LevelEnvironment> levelEnvironment;  // entry n - 1 for campaign level n
    eng::TemplateRef huntingGround;                  // none: the bare terrain
    eng::TemplateRef survivalGround;

    void start() override;
    // The environment index for the running mode and level.
    int chosenEnvironment() const;
    void SetEnvironment(int index);
};
