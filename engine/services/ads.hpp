#pragma once
// Advertising: banners, interstitials and rewarded advertisements behind one
// interface, as a phone's advertising kit offers them. The game asks through
// handles; the service answers with events, always on the frame thread (a kit
// that reports on its own thread queues its events and hands them over in a frame).
//
//   auto& ads = eng::ads::AdService::get();
//   eng::ads::Handle h = ads.createRewarded(unitId, {.loaded = [] {...},
//                                                    .earnedReward = [](auto& r) {...}});
//   ads.load(h);  ...  if (ads.isLoaded(h)) ads.show(h);
//
// The service in use is the local house-advertisement service (local_ads.hpp)
// unless another was installed; a phone build installs its kit's adapter.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace eng::ads {

// 320x50 and 300x250 density-independent pixels.
enum class BannerSize { Banner, MediumRectangle };
enum class Position { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

struct Reward {
    std::string type;
    int amount = 0;
};

// Callbacks of one advertisement; any may be empty. Banners and interstitials
// report loaded, failedToLoad, opening and closed; rewarded advertisements also
// failedToShow and earnedReward (before closed, and only when watched to the end).
struct Events {
    std::function<void()> loaded;
    std::function<void(const std::string& error)> failedToLoad;
    std::function<void()> opening;
    std::function<void()> closed;
    std::function<void(const std::string& error)> failedToShow;
    std::function<void(const Reward&)> earnedReward;
};

// One advertisement; 0 is none. Operations on 0 or on a destroyed handle do nothing.
using Handle = int;

class AdService {
  public:
    virtual ~AdService() = default;

    // `done` runs once the service is ready (on the frame thread).
    virtual void initialize(std::function<void()> done) = 0;

    // Banners show themselves once loaded unless hidden first.
    virtual Handle createBanner(std::string_view unitId, BannerSize size, Position position,
                                Events events) = 0;
    virtual Handle createInterstitial(std::string_view unitId, Events events) = 0;
    virtual Handle createRewarded(std::string_view unitId, Events events) = 0;

    // Loads with a request that carries no targeting.
    virtual void load(Handle ad) = 0;
    virtual bool isLoaded(Handle ad) const = 0;
    // A full-screen advertisement that is not loaded reports failedToShow.
    virtual void show(Handle ad) = 0;
    virtual void hide(Handle ad) = 0;  // banners
    virtual void destroy(Handle ad) = 0;

    static AdService& get();
    static void install(std::unique_ptr<AdService> service);
};

}  // namespace eng::ads
