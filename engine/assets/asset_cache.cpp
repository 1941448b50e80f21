#include <map>

#include "engine/assets/asset_ref.hpp"
#include "engine/platform/log.hpp"
#include "engine/platform/paths.hpp"

namespace eng {

namespace {
struct Store {
    std::map<std::string, AssetCache::Loader> loaders, checks;
    std::map<std::pair<std::string, std::string>, std::shared_ptr<void>> cache;
};
Store& store() {
    static Store s;
    return s;
}
}  // namespace

void AssetCache::registerLoader(const std::string& assetType, Loader loader, Loader check) {
    store().loaders[assetType] = std::move(loader);
    if (check)
        store().checks[assetType] = std::move(check);
    else
        store().checks.erase(assetType);
}

bool AssetCache::checkForLater(const std::string& assetType, const std::string& path) {
    auto& s = store();
    auto check = s.checks.find(assetType);
    if (check == s.checks.end() || s.cache.count({assetType, path})) return false;
    try {
        check->second(paths::asset(path));
    } catch (const std::exception& e) {
        throw LoadError(paths::display(path) + ": " + e.what());
    }
    return true;
}

std::shared_ptr<void> AssetCache::loadOnUse(const std::string& assetType, const std::string& path) {
    try {
        return load(assetType, path);
    } catch (const std::exception& e) {
        logError(e.what());
        return nullptr;
    }
}

std::shared_ptr<void> AssetCache::load(const std::string& assetType, const std::string& path) {
    auto& s = store();
    auto key = std::make_pair(assetType, path);
    if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;
    auto loader = s.loaders.find(assetType);
    if (loader == s.loaders.end())
        throw LoadError("no loader for " + assetType + " assets (\"" + path + "\")");
    std::shared_ptr<void> asset;
    try {
        asset = loader->second(paths::asset(path));
    } catch (const std::exception& e) {
        throw LoadError(paths::display(path) + ": " + e.what());
    }
    if (!asset) throw LoadError(paths::display(path) + ": cannot load");
    s.cache[key] = asset;
    return asset;
}

}  // namespace eng
