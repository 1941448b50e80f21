#pragma once
// Beside the progress holder (SingltonClass): when the record has loaded, the
// upgrades it stores are written into the gun and bullet templates, so a gun
// bought up before a restart is still upgraded after it. Only the holder that
// loads the record for the process does it; a duplicate of a reopened scene
// changes nothing.
#include <string>

#include "engine/assets/asset_ref.hpp"
#include "engine/assets/text_asset.hpp"
#include "engine/core/component.hpp"
#include "game/frontend/test.hpp"

class SavedUpgrades : public eng::Component {
    ENG_COMPONENT(SavedUpgrades)

    eng::AssetRef<test> data1;               // the templates to write into
    eng::AssetRef<eng::TextAsset> jsonFile;  // the gun catalogue

    void awake() override;
};
