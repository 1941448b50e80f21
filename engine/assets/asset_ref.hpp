#pragma once
// References to assets (pictures, sounds, fonts) by path under assets/.
// Each asset type names itself with `static constexpr const char* kAssetType`
// and registers a loader; loaded assets are shared and cached by path.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace eng {

// A file that could not be loaded, with the place in it; see scene_loader.hpp.
class LoadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class AssetCache {
  public:
    // The loader receives the full file path and throws LoadError (or std::exception).
    using Loader = std::function<std::shared_ptr<void>(const std::string& fullPath)>;
    // A type with a check is loaded on first use: the file is checked when a reference
    // is set (a missing or unreadable one fails there, as a load would) and loaded
    // when the asset is first asked for.
    static void registerLoader(const std::string& assetType, Loader loader, Loader check = {});
    static std::shared_ptr<void> load(const std::string& assetType, const std::string& path);
    // True when the type loads on first use and the file passes its check (or is loaded).
    static bool checkForLater(const std::string& assetType, const std::string& path);
    // The load on first use: a file that passed its check but cannot be loaded after
    // all is logged, and the asset stays empty.
    static std::shared_ptr<void> loadOnUse(const std::string& assetType, const std::string& path);

    template <class A>
    static std::shared_ptr<A> load(const std::string& path) {
        return std::static_pointer_cast<A>(load(A::kAssetType, path));
    }
};

template <class A>
class AssetRef {
  public:
    AssetRef() = default;
    void setPath(const std::string& path) {
        path_ = path;
        asset_ = nullptr;
        pending_ = !path.empty() && AssetCache::checkForLater(A::kAssetType, path);
        if (!path.empty() && !pending_) asset_ = AssetCache::load<A>(path);
    }
    // Sets an asset made at run time (for example a synthesized sound).
    void set(std::shared_ptr<A> a) {
        path_.clear();
        pending_ = false;
        asset_ = std::move(a);
    }
    const std::string& path() const { return path_; }
    A* get() const { return shared().get(); }
    const std::shared_ptr<A>& shared() const {
        if (pending_) {
            pending_ = false;
            asset_ = std::static_pointer_cast<A>(AssetCache::loadOnUse(A::kAssetType, path_));
        }
        return asset_;
    }
    explicit operator bool() const { return get() != nullptr; }
    A* operator->() const { return get(); }

  private:
    std::string path_;
    mutable std::shared_ptr<A> asset_;
    mutable bool pending_ = false;  // checked, loaded on first use
};

}  // namespace eng
