#pragma once
// A text file under assets/ held by a component field, as the gun shop holds the
// gun catalogue:
//
//   eng::AssetRef<eng::TextAsset> jsonFile;          // the field
//   {"type": "VehicleSelection", "jsonFile": "catalogue/guns.json"}
//   JsonHelper::FromJson(jsonFile->text, ...);        // the bytes, as written
//
// Loaded through the asset cache (asset type "text"), once per path and shared.
// The text is the file's bytes unchanged; a missing or unreadable file is a load
// error naming it. Parsing is the reader's business.
#include <string>

namespace eng {

struct TextAsset {
    static constexpr const char* kAssetType = "text";
    std::string text;
};

}  // namespace eng
