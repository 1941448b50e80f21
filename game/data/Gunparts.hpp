#pragma once
// One gun's shop display parts, authored in the gun shop scene: one model per
// upgrade level. The shop shows scope[zoom upgrades], maxine[magazine
// upgrades] and grip[stability upgrades].
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/type_registry.hpp"

class Gunparts {
  public:
    ENG_RECORD(Gunparts)

    std::vector<eng::Ref<eng::GameObject>> scope;
    std::vector<eng::Ref<eng::GameObject>> maxine;  // magazine
    std::vector<eng::Ref<eng::GameObject>> grip;
};
