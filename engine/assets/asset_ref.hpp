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
    static void registerLoader(const std::string& assetType, Loader loader);
    static std::shared_ptr<void> load(const std::string& assetType, const std::string& path);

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
        asset_ = path.empty() ? nullptr : AssetCache::load<A>(path);
    }
    // Sets an asset made at run time (for example a synthesized sound).
    void set(std::shared_ptr<A> a) {
        path_.clear();
        asset_ = std::move(a);
    }
    const std::string& path() const { return path_; }
    A* get() const { return asset_.get(); }
    const std::shared_ptr<A>& shared() const { return asset_; }
    explicit operator bool() const { return asset_ != nullptr; }
    A* operator->() const { return asset_.get(); }

  private:
    std::string path_;
    std::shared_ptr<A> asset_;
};

}  // namespace eng
