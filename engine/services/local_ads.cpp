/*
 * Simulates an ad kit in process: each advertisement is a map entry under its handle, whose state
 * goes from Idle through Loading to Loaded or Failed, and for a full-screen one on to Showing and
 * Spent. Calls such as load() and show() change state and queue events; tick() counts loads down,
 * runs the showing advertisement's clock and then calls the handlers. Handlers therefore run
 * inside tick(), not inside the call that caused them. One shared showing_ record allows a single
 * full-screen advertisement at a time and holds the time scale and volume to put back.
 */
#include "engine/services/local_ads.hpp"

#include <algorithm>

#include "engine/assets/scene_loader.hpp"
#include "engine/audio/audio_listener.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/time.hpp"
#include "engine/platform/device.hpp"
#include "engine/platform/log.hpp"
#include "engine/services/house_ad_overlay.hpp"

namespace eng::ads {

LocalAdService::LocalAdService(std::string overlayTemplate)
    : overlayTemplate_(std::move(overlayTemplate)) {}

LocalAdService::~LocalAdService() {
    if (GameObject* o = overlayObject_.get()) Engine::get().destroy(*o);
}

// Builds the overlay on first need and returns the existing one afterwards. A failed build is
// remembered and not retried, so callers must cope with null.
HouseAdOverlay* LocalAdService::overlay() {
    if (GameObject* o = overlayObject_.get()) return o->getComponent<HouseAdOverlay>();
    if (overlayFailed_) return nullptr;
    try {
        auto objects = loadTemplateFile(overlayTemplate_);
        GameObject* root = objects.front().get();
        // Checked while `objects` still owns the tree, so a template without the component never
        // enters the engine.
        if (!root->getComponent<HouseAdOverlay>())
            throw LoadError(overlayTemplate_ + ": the root has no HouseAdOverlay");
        Engine::get().adopt(std::move(objects));
        Engine::get().dontDestroyOnLoad(*root);
        overlayObject_ = root;
        HouseAdOverlay* view = root->getComponent<HouseAdOverlay>();
        // A rate of 0 or more means setFailRate() has already seeded the generator; the overlay's
        // seed must not replace that one.
        if (failRate_ < 0) random_.seed(static_cast<unsigned>(view->seed));
        return view;
    } catch (const std::exception& e) {
        // Reported once; every load then fails with the reason.
        overlayFailed_ = true;
        logError(std::string("house advertisements unavailable: ") + e.what());
        return nullptr;
    }
}

// `done` is queued even when the overlay could not be built, and runs in the next tick().
void LocalAdService::initialize(std::function<void()> done) {
    overlay();
    if (done) events_.push_back(std::move(done));
}

Handle LocalAdService::create(Format f, std::string_view unitId, Events events) {
    HouseAdOverlay* view = overlay();
    // Handles start at 1, which leaves 0 free to mean "nothing showing" in showing_.ad.
    Handle h = next_++;
    Ad& a = ads_[h];
    a.format = f;
    a.unitId = unitId;
    a.events = std::move(events);
    int count = view ? static_cast<int>(view->houseAds.size()) : 0;
    // House advertisements are dealt out in turn: with three of them, successive creations get 0,
    // 1, 2, 0. The count test also avoids a modulo by zero.
    a.content = count > 0 ? nextContent_++ % count : 0;
    return h;
}

Handle LocalAdService::createBanner(std::string_view unitId, BannerSize size, Position position,
                                    Events events) {
    Handle h = create(Format::Banner, unitId, std::move(events));
    ads_[h].size = size;
    ads_[h].position = position;
    return h;
}

Handle LocalAdService::createInterstitial(std::string_view unitId, Events events) {
    return create(Format::Interstitial, unitId, std::move(events));
}

Handle LocalAdService::createRewarded(std::string_view unitId, Events events) {
    return create(Format::Rewarded, unitId, std::move(events));
}

// The pointer stays valid while other entries come and go, since map nodes do not move, but not
// past destroy() of this handle.
LocalAdService::Ad* LocalAdService::get(Handle ad) {
    auto it = ads_.find(ad);
    return it == ads_.end() ? nullptr : &it->second;
}

const LocalAdService::Ad* LocalAdService::find(Handle ad) const {
    auto it = ads_.find(ad);
    return it == ads_.end() ? nullptr : &it->second;
}

// Failed, Spent and already Loaded advertisements may be loaded again under the same handle; a
// load in progress is not restarted.
void LocalAdService::load(Handle ad) {
    Ad* a = get(ad);
    if (!a || a->state == Ad::State::Showing || a->state == Ad::State::Loading) return;
    HouseAdOverlay* view = overlay();
    a->state = Ad::State::Loading;
    // The delay is fixed here, so a later setLoadDelay() affects only later loads. With 0, the
    // next tick() finishes the load.
    a->loadLeft = loadDelay_ >= 0 ? loadDelay_ : view ? view->loadDelay : 0;
}

bool LocalAdService::isLoaded(Handle ad) const {
    const Ad* a = find(ad);
    return a && a->state == Ad::State::Loaded;
}

// Captures the handle, not the Ad, because the entry may be erased before the queue runs.
void LocalAdService::deliver(Handle ad, std::function<void(const Events&)> call) {
    events_.push_back([this, ad, call = std::move(call)] {
        // A destroyed advertisement says nothing more.
        if (Ad* a = get(ad)) {
            Events copy = a->events;  // the handler may destroy the advertisement
            call(copy);
        }
    });
}

// The order of the checks matters: an offline load fails before failLoads_ is touched, so after
// failNextLoads(2) and one offline load, two forced failures remain.
void LocalAdService::finishLoad(Handle h, Ad& a) {
    std::string error;
    HouseAdOverlay* view = overlay();
    // Forced and offline failures draw no random number, nor does a rate of 0, so the seeded
    // sequence advances only on loads that reach the chance.
    float rate = failRate_ >= 0 ? failRate_ : view ? view->failRate : 0;
    if (!view)
        error = "the house advertisements are missing (" + overlayTemplate_ + ")";
    else if (!Device::networkReachable())
        error = "no network";
    else if (failLoads_ > 0) {
        --failLoads_;
        error = "no advertisement to show";
    } else if (rate > 0 && std::uniform_real_distribution<float>(0, 1)(random_) < rate)
        error = "no advertisement to show";
    if (!error.empty()) {
        a.state = Ad::State::Failed;
        deliver(h, [error](const Events& e) {
            if (e.failedToLoad) e.failedToLoad(error);
        });
        return;
    }
    a.state = Ad::State::Loaded;
    deliver(h, [](const Events& e) {
        if (e.loaded) e.loaded();
    });
}

void LocalAdService::show(Handle ad) {
    Ad* a = get(ad);
    if (!a) return;
    if (a->format == Format::Banner) {
        a->hidden = false;
        return;
    }
    // A refusal leaves the advertisement's state alone, so a loaded one can still be shown later.
    auto refuse = [&](std::string error) {
        deliver(ad, [error](const Events& e) {
            if (e.failedToShow) e.failedToShow(error);
        });
    };
    // Also keeps the saved values right: a second show would save the zeroed time scale and volume
    // as the ones to restore.
    if (showing_.ad) return refuse("another advertisement is on screen");
    if (a->state != Ad::State::Loaded) return refuse("the advertisement is not loaded");
    a->state = Ad::State::Showing;
    showing_ = Showing{};
    showing_.ad = ad;
    showing_.savedTimeScale = Time::timeScale();
    showing_.savedVolume = AudioListener::volume();
    Time::setTimeScale(0);
    AudioListener::setVolume(0);
    deliver(ad, [](const Events& e) {
        if (e.opening) e.opening();
    });
}

void LocalAdService::hide(Handle ad) {
    if (Ad* a = get(ad); a && a->format == Format::Banner) a->hidden = true;
}

// Restores the game as close() does but queues no `closed`; events already queued for this handle
// are dropped when their lookup fails.
void LocalAdService::destroy(Handle ad) {
    if (showing_.ad == ad) {
        Time::setTimeScale(showing_.savedTimeScale);
        AudioListener::setVolume(showing_.savedVolume);
        showing_ = Showing{};
    }
    ads_.erase(ad);
}

void LocalAdService::close(bool failed, const std::string& error) {
    Handle h = showing_.ad;
    if (!h) return;
    Time::setTimeScale(showing_.savedTimeScale);
    AudioListener::setVolume(showing_.savedVolume);
    // Cleared only after the saved values are read, and before any handler runs, so a `closed`
    // handler can show another advertisement.
    showing_ = Showing{};
    if (Ad* a = get(h)) a->state = Ad::State::Spent;
    if (failed)
        deliver(h, [error](const Events& e) {
            if (e.failedToShow) e.failedToShow(error);
        });
    else
        deliver(h, [](const Events& e) {
            if (e.closed) e.closed();
        });
}

// Reads overlayObject_ directly, so asking for the time never builds the overlay; 10 and 2 stand
// in without one.
float LocalAdService::closeAfter() const {
    HouseAdOverlay* view =
        overlayObject_ ? overlayObject_->getComponent<HouseAdOverlay>() : nullptr;
    const Ad* a = find(showing_.ad);
    if (!a) return 0;
    if (a->format == Format::Rewarded) return view ? view->rewardedSeconds : 10;
    return view ? view->interstitialCloseAfter : 2;
}

float LocalAdService::secondsLeft() const {
    return showing_.ad ? std::max(0.f, closeAfter() - showing_.elapsed) : 0;
}

bool LocalAdService::canClose() const {
    const Ad* a = find(showing_.ad);
    if (!a) return false;
    return a->format == Format::Rewarded ? showing_.earned : showing_.elapsed >= closeAfter();
}

void LocalAdService::tick(float realSeconds) {
    // finishLoad() only queues its events, so no handler can add or erase entries during this
    // walk.
    for (auto& [h, a] : ads_)
        if (a.state == Ad::State::Loading && (a.loadLeft -= realSeconds) <= 0) finishLoad(h, a);
    if (showing_.ad && !showing_.askingSkip) {
        showing_.elapsed += realSeconds;
        const Ad* a = find(showing_.ad);
        if (a && a->format == Format::Rewarded && !showing_.earned &&
            showing_.elapsed >= closeAfter()) {
            // Set once, so the reward is queued once; the advertisement stays up until it is
            // closed.
            showing_.earned = true;
            deliver(showing_.ad, [](const Events& e) {
                if (e.earnedReward) e.earnedReward(Reward{"reward", 1});
            });
        }
    }
    // Handlers may ask for more (a new load, a show); what they cause waits for
    // the next frame, as a kit's answers would.
    if (events_.empty()) return;  // an empty deque still allocates its first block
    std::deque<std::function<void()>> due;
    // Handlers now push into the emptied events_, not into the deque being walked.
    due.swap(events_);
    for (auto& e : due) {
        // Caught per event, so one throwing handler does not cost the others their call.
        try {
            e();
        } catch (const std::exception& ex) {
            logError(std::string("advertising event handler: ") + ex.what());
        }
    }
}

std::vector<Handle> LocalAdService::visibleBanners() const {
    std::vector<Handle> out;
    for (auto& [h, a] : ads_)
        if (a.format == Format::Banner && a.state == Ad::State::Loaded && !a.hidden)
            out.push_back(h);
    return out;
}

void LocalAdService::setFailRate(float rate, unsigned seed) {
    // The clamp keeps a set rate from going below 0, the mark for using the overlay's.
    failRate_ = std::clamp(rate, 0.f, 1.f);
    random_.seed(seed);
}

void LocalAdService::setLoadDelay(float seconds) { loadDelay_ = std::max(0.f, seconds); }

// The reward is queued before close(), which clears showing_.ad, so `earnedReward` arrives ahead
// of `closed`. If the countdown already paid, only `closed` follows.
bool LocalAdService::finishShowing() {
    const Ad* a = find(showing_.ad);
    if (!a) return false;
    if (a->format == Format::Rewarded && !showing_.earned) {
        showing_.earned = true;
        deliver(showing_.ad, [](const Events& e) {
            if (e.earnedReward) e.earnedReward(Reward{"reward", 1});
        });
    }
    close(false, {});
    return true;
}

bool LocalAdService::skipShowing() {
    if (!showing_.ad) return false;
    close(false, {});
    return true;
}

bool LocalAdService::failShowing(const std::string& error) {
    if (!showing_.ad) return false;
    close(true, error);
    return true;
}

void LocalAdService::closeShowing() {
    if (canClose()) close(false, {});
}

// The open question stops the clock in tick(); keepWatching() resumes it where it stood.
void LocalAdService::askSkip() {
    const Ad* a = find(showing_.ad);
    if (a && a->format == Format::Rewarded && !showing_.earned) showing_.askingSkip = true;
}

void LocalAdService::keepWatching() { showing_.askingSkip = false; }

void LocalAdService::confirmSkip() {
    if (showing_.askingSkip) close(false, {});
}

}  // namespace eng::ads
