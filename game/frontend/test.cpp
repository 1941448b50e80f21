/*
 * Makes the record loadable through the asset cache: a static initialiser registers loadFile under
 * kAssetType, and loadFile fills a new record from the file by the fields that describe() names.
 */
#include "game/frontend/test.hpp"

#include "engine/assets/asset_ref.hpp"
#include "engine/assets/field_text.hpp"

void GunTemplate::describe(eng::TypeBuilder<GunTemplate>& t) { t.field("Gun", &GunTemplate::Gun); }

void test::describe(eng::TypeBuilder<test>& t) {
    t.field("bullet", &test::bullet).field("cars", &test::cars);
}

namespace {
// The bool exists only so that the lambda runs during static initialisation.
const bool registered [[maybe_unused]] = [] {
    eng::AssetCache::registerLoader(
        test::kAssetType,
        [](const std::string& path) -> std::shared_ptr<void> { return test::loadFile(path); });
    return true;
}();
}  // namespace

std::shared_ptr<test> test::loadFile(const std::string& fullPath) {
    auto t = std::make_shared<test>();
    eng::readRecordFile(fullPath, *t);
    return t;
}
