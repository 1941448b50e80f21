#pragma once
// The local advertising service: house advertisements for the game's own
// content, with no network and no tracking, that behave like a kit's:
//
// - a load takes a real-time delay and then fails or succeeds: it fails with no
//   network, for the next N loads after failNextLoads(N), or by a seeded rate;
// - banners show once loaded unless hidden; they take the touches on them;
// - an interstitial fills the screen and can be closed after a few seconds;
// - a rewarded advertisement fills the screen with a real-time countdown; a skip
//   asks first and then closes it without a reward, the end of the countdown
//   earns it and offers the close button;
// - while a full-screen advertisement shows, the time scale and the listener
//   volume are saved and set to 0, and restored when it closes; its panel covers
//   the screen and takes every pointer.
//
// The pictures, texts and timings come from the overlay template (default
// "ads/HouseAds.json" under the assets folder, with a HouseAdOverlay on its
// root), built once into a surviving object when first needed. Without it
// every load fails, with the reason in the log.
#include <deque>
#include <map>
#include <random>
#include <string>

#include "engine/core/object.hpp"
#include "engine/services/ads.hpp"

namespace eng {
class GameObject;
}

namespace eng::ads {

class HouseAdOverlay;

enum class Format { Banner, Interstitial, Rewarded };

class LocalAdService : public AdService {
  public:
    explicit LocalAdService(std::string overlayTemplate = "ads/HouseAds.json");
    ~LocalAdService() override;

    void initialize(std::function<void()> done) override;
    Handle createBanner(std::string_view unitId, BannerSize size, Position position,
                        Events events) override;
    Handle createInterstitial(std::string_view unitId, Events events) override;
    Handle createRewarded(std::string_view unitId, Events events) override;
    void load(Handle ad) override;
    bool isLoaded(Handle ad) const override;
    void show(Handle ad) override;
    void hide(Handle ad) override;
    void destroy(Handle ad) override;

    // The local service in use, or null when another one is installed.
    static LocalAdService* current();

    // Runs loads and the showing advertisement on by real seconds and delivers
    // the events due; the overlay calls it once a frame.
    void tick(float realSeconds);

    // Test and driver controls.
    void failNextLoads(int n) { failLoads_ = n; }
    void setFailRate(float rate, unsigned seed);
    void setLoadDelay(float seconds);
    // The showing full-screen advertisement: watched to the end and closed,
    // skipped (confirmed), or failed. False when none is showing.
    bool finishShowing();
    bool skipShowing();
    bool failShowing(const std::string& error);

    // The overlay's buttons.
    void closeShowing();  // only once the close button is offered
    void askSkip();       // the rewarded advertisement's skip button
    void keepWatching();  // ... and the question's two answers
    void confirmSkip();

    // What the overlay draws.
    struct Ad {
        Format format = Format::Banner;
        std::string unitId;
        BannerSize size = BannerSize::Banner;
        Position position = Position::Bottom;
        Events events;
        enum class State { Idle, Loading, Loaded, Failed, Showing, Spent } state = State::Idle;
        float loadLeft = 0;
        bool hidden = false;  // banners
        int content = 0;      // which house advertisement
    };
    struct Showing {
        Handle ad = 0;
        float elapsed = 0;  // real seconds on screen, not counting a skip question
        bool earned = false;
        bool askingSkip = false;
        float savedTimeScale = 1;
        float savedVolume = 1;
    };
    const Ad* find(Handle ad) const;
    const Showing* showing() const { return showing_.ad ? &showing_ : nullptr; }
    // Banners loaded and not hidden, newest last.
    std::vector<Handle> visibleBanners() const;
    float closeAfter() const;  // seconds before the showing advertisement may be closed
    bool canClose() const;
    float secondsLeft() const;  // of the rewarded countdown or the interstitial's wait

  private:
    Handle create(Format f, std::string_view unitId, Events events);
    Ad* get(Handle ad);
    HouseAdOverlay* overlay();
    void deliver(Handle ad, std::function<void(const Events&)> call);
    void finishLoad(Handle h, Ad& a);
    void close(bool failed, const std::string& error);

    std::string overlayTemplate_;
    Ref<GameObject> overlayObject_;
    bool overlayFailed_ = false;
    std::map<Handle, Ad> ads_;
    Handle next_ = 1;
    int nextContent_ = 0;
    Showing showing_;
    std::deque<std::function<void()>> events_;
    int failLoads_ = 0;
    float failRate_ = -1;  // below 0: the overlay's
    float loadDelay_ = -1;
    std::minstd_rand random_{1};
};

}  // namespace eng::ads
