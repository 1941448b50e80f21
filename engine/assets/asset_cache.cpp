/*
 * Keeps loaders and loaded assets in one process-wide store and hands out shared assets by type
 * and path. load() returns the cached asset or runs the type's loader and caches the result; a
 * failed load is not cached, so the next call tries again. checkForLater() decides whether loading
 * can wait, and loadOnUse() then does the delayed load, turning an error into a log line and a
 * null result. A type's loader must be registered before its first load.
 */
#include <map>
#include <string_view>

#include "engine/assets/asset_ref.hpp"
#include "engine/platform/log.hpp"
#include "engine/platform/paths.hpp"

namespace eng {

namespace {
struct Store {
    std::map<std::string, AssetCache::Loader> loaders, checks;
    // Found by (type, path) views: a look-up copies no path (references of
    // pictures still to be decoded look up on each copy's first use).
    struct KeyLess {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            // Type decides first, then path; stored strings and views compare alike, so both find
            // the same entry.
            std::string_view at = a.first, bt = b.first;
            if (at != bt) return at < bt;
            return std::string_view(a.second) < std::string_view(b.second);
        }
    };
    std::map<std::pair<std::string, std::string>, std::shared_ptr<void>, KeyLess> cache;
};
using KeyView = std::pair<std::string_view, std::string_view>;
// Built on the first call, so loaders registered during static initialization find it ready.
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
    // A cached asset gives false, so the caller goes on to load(), which returns it at once.
    if (check == s.checks.end() || s.cache.find(KeyView{assetType, path}) != s.cache.end())
        return false;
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
    if (auto it = s.cache.find(KeyView{assetType, path}); it != s.cache.end()) return it->second;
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
    s.cache[{assetType, path}] = asset;
    return asset;
}

}  // namespace eng
