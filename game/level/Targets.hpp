#pragma once
// One kind of target of a campaign level: which scene objects count, how many
// must die, and the picture in the target counter. The count is lowered as
// they die, so a level's record is used up by playing it; reloading the scene
// restores it.
#include <string>

#include "engine/assets/asset_ref.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/render/image.hpp"

struct Targets {
    ENG_RECORD(Targets)
    std::string targetName;  // scene-object name of the target kind
    int targetCount = 0;     // still to be killed
    eng::AssetRef<eng::Image> targetSprite;
};
