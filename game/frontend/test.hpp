#pragma once
// The gun template asset the shop writes upgrades into: per gun number the
// bullet template and the gun template from which a level builds the player's
// gun. A JSON record file (assets/catalogue/gun_templates.json):
//   {"bullet": ["templates/Bullet0", ...], "cars": [{"Gun": "templates/Rifle0"}, ...]}
// The class keeps the name the game's shop has always given this asset.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/template_ref.hpp"
#include "engine/core/type_registry.hpp"

// One gun's entry: its gun template.
struct GunTemplate {
    ENG_RECORD(GunTemplate)
    eng::TemplateRef Gun;
};

class test {
  public:
    ENG_RECORD(test)
    static constexpr const char* kAssetType = "guntemplates";

    std::vector<eng::TemplateRef> bullet;  // by gun number
    std::vector<GunTemplate> cars;         // by gun number

    static std::shared_ptr<test> loadFile(const std::string& fullPath);
};
