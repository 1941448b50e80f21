/*
 * Registers, during static initialisation, a loader that reads a whole file into a new TextAsset
 * and reports failure by throwing.
 */
#include "engine/assets/text_asset.hpp"

#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "engine/assets/asset_ref.hpp"

namespace eng {

namespace {
const bool registered [[maybe_unused]] = [] {
    AssetCache::registerLoader(TextAsset::kAssetType,
                               [](const std::string& path) -> std::shared_ptr<void> {
                                   // Binary mode stops line endings being translated, which would
                                   // change the bytes on some platforms.
                                   std::ifstream in(path, std::ios::binary);
                                   if (!in) throw std::runtime_error("cannot read the file");
                                   std::ostringstream s;
                                   s << in.rdbuf();
                                   // Only the input stream is tested: an empty file sets the
                                   // failure flag on s instead, and loads as empty text.
                                   if (in.bad()) throw std::runtime_error("cannot read the file");
                                   auto asset = std::make_shared<TextAsset>();
                                   asset->text = std::move(s).str();
                                   return asset;
                               });
    return true;
}();
}  // namespace

}  // namespace eng
