/*
 * Loads, shows and replaces advertisements, and turns an earned reward into a call on a screen or
 * a credit to the saved progress. A rewarded run goes from ShowRewarded, which freezes a claim,
 * through the service's callbacks to AdReward, which waits and hands the claim to Pay. The flags
 * showing_ and claimPaid_ tie the callbacks to that claim. Each format holds one current handle,
 * and a new request replaces it. Interstitials and rewarded advertisements share lastFullScreen_,
 * which spaces the interstitials out.
 */
#include "game/services/AdsManager.hpp"

#include <algorithm>
#include <climits>

#include "engine/core/engine.hpp"
#include "engine/core/time.hpp"
#include "engine/platform/device.hpp"
#include "engine/platform/log.hpp"
#include "engine/platform/paths.hpp"
#include "engine/services/analytics.hpp"
#include "game/data/Cars.hpp"
#include "game/data/Global.hpp"
#include "game/data/JsonHelper.hpp"
#include "game/data/RunValues.hpp"
#include "game/data/SaveLoadManager.hpp"
#include "game/data/SingltonClass.hpp"

ENG_REGISTER(AdsManager)

eng::Ref<AdsManager> AdsManager::instance;

void AdsManager::describe(eng::TypeBuilder<AdsManager>& t) {
    t.field("currentAdCall", &AdsManager::currentAdCall)
        .field("isTestMode", &AdsManager::isTestMode)
        .field("smallBannerId", &AdsManager::smallBannerId)
        .field("largeBannerId", &AdsManager::largeBannerId)
        .field("interstitialId", &AdsManager::interstitialId)
        .field("rewardedId", &AdsManager::rewardedId)
        .field("testSmallBannerId", &AdsManager::testSmallBannerId)
        .field("testLargeBannerId", &AdsManager::testLargeBannerId)
        .field("testInterstitialId", &AdsManager::testInterstitialId)
        .field("testRewardedId", &AdsManager::testRewardedId)
        .field("adUnitSmallBanner", &AdsManager::adUnitSmallBanner)
        .field("adUnitLargeBanner", &AdsManager::adUnitLargeBanner)
        .field("adUnitInterstitial", &AdsManager::adUnitInterstitial)
        .field("adUnitRewarded", &AdsManager::adUnitRewarded)
        .field("smallBanner", &AdsManager::smallBanner)
        .field("largeBanner", &AdsManager::largeBanner)
        .field("interstitialAd", &AdsManager::interstitialAd)
        .field("rewardedAd", &AdsManager::rewardedAd)
        .field("rewardDelay", &AdsManager::rewardDelay)
        .field("interstitialGrace", &AdsManager::interstitialGrace)
        .field("interstitialGap", &AdsManager::interstitialGap)
        .field("reloadAfterFailure", &AdsManager::reloadAfterFailure)
        .field("noVideoNotice", &AdsManager::noVideoNotice)
        .field("noticeSeconds", &AdsManager::noticeSeconds)
        .op("RequestSmallBanner", &AdsManager::RequestSmallBanner)
        .op("RequestLargeBanner", &AdsManager::RequestLargeBanner)
        .op("RequestInterstitial", &AdsManager::RequestInterstitial)
        .op("RequestRewarded", &AdsManager::RequestRewarded)
        .op("ShowSmallBanner", &AdsManager::ShowSmallBanner)
        .op("HideSmallBanner", &AdsManager::HideSmallBanner)
        .op("ShowLargeBanner", &AdsManager::ShowLargeBanner)
        .op("HideLargeBanner", &AdsManager::HideLargeBanner)
        .op("ShowInterstitial", &AdsManager::ShowInterstitial)
        .op("ShowRewarded", &AdsManager::ShowRewarded);
}

namespace {

eng::ads::AdService& service() { return eng::ads::AdService::get(); }

// The value is clamped to the table, so an out-of-range 7 gets the last route, GameOver, instead
// of reading past the end.
const AdsManager::Route& routeOf(AdCalling call) {
    return AdsManager::routes[std::clamp(static_cast<int>(call), 0, 2)];
}

// Returns the first match among objects active in the hierarchy, or null. The type is looked up by
// its name.
eng::Component* onScreen(const std::string& type) {
    for (eng::GameObject* o : eng::Engine::get().allObjects())
        if (o->activeInHierarchy())
            if (eng::Component* c = o->getComponent(type)) return c;
    return nullptr;
}

// Reads a screen's int field by name through the type information. A null component, an unknown
// name or a field of another kind gives the fallback.
int intField(eng::Component* c, const char* name, int otherwise) {
    const eng::FieldInfo* f = c ? c->type().field(name) : nullptr;
    if (!f || f->kind != eng::FieldKind::Int) return otherwise;
    return *static_cast<const int*>(f->in(static_cast<const void*>(c)));
}

// The sum is made in 64 bits and then clamped: 2147483647 plus 1 stays 2147483647 instead of
// wrapping to a negative balance.
int32_t saturatingAdd(int32_t a, int64_t b) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{a} + b, INT32_MIN, INT32_MAX));
}

// Exceptions are swallowed because Pay logs before it saves; a failing analytics call must not
// cost the player the credit.
void logEvent(const char* name) {
    try {
        eng::Analytics::get().logEvent(name);
    } catch (const std::exception&) {
    }
}

// The gun number is its position in the catalogue, which is read from disk on each call. Only the
// upper bound is checked here, so the caller must rule out negative numbers, as Pay does.
int adsPriceOf(int gun) {
    std::string text;
    if (!eng::paths::readFile(eng::paths::asset("catalogue/guns.json"), text))
        throw std::runtime_error("cannot read the gun catalogue");
    std::vector<Cars> guns = JsonHelper::FromJson<Cars>(text);
    if (gun >= static_cast<int>(guns.size()))
        throw std::runtime_error("gun " + std::to_string(gun) + " is not in the catalogue");
    return guns[gun].AdsPrice;
}

}  // namespace

// ---------------------------------------------------------------- life

void AdsManager::awake() {
    if (AdsManager* first = instance.get(); first && first != this) {
        duplicate_ = true;  // a copy from a reopened scene
        eng::destroy(gameObject());
        return;
    }
    instance = this;
    eng::dontDestroyOnLoad(gameObject());
    // An identifier already set on the component wins over the settings; the test identifiers
    // below are taken from the settings regardless.
    auto fill = [](std::string& field, const char* name) {
        if (field.empty()) field = Global::AdUnit(name);
    };
    fill(smallBannerId, "smallBanner");
    fill(largeBannerId, "largeBanner");
    fill(interstitialId, "interstitial");
    fill(rewardedId, "rewarded");
    testSmallBannerId = testLargeBannerId = Global::TestAdUnit("banner");
    testInterstitialId = Global::TestAdUnit("interstitial");
    testRewardedId = Global::TestAdUnit("rewarded");
}

void AdsManager::start() {
    if (duplicate_) return;
    try {
        service().initialize([] {});
        RequestRewarded();
    } catch (const std::exception& e) {
        eng::logWarning(std::string("advertising not started: ") + e.what());
    }
}

// Counts in unscaled time, so the notice also goes away while the game is paused with a time scale
// of zero.
void AdsManager::update() {
    if (noticeLeft_ <= 0) return;
    noticeLeft_ -= eng::Time::unscaledDeltaTime();
    if (noticeLeft_ <= 0)
        if (eng::GameObject* n = noVideoNotice.get()) n->setActive(false);
}

std::string AdsManager::Choose(const std::string& live, const std::string& test) const {
    return isTestMode ? test : live;
}

eng::ads::Events AdsManager::Logged(bool banner) {
    eng::ads::Events e;
    e.loaded = [] { eng::logInfo("HandleAdLoaded event received"); };
    if (banner)
        e.failedToLoad = [](const std::string& m) {
            eng::logInfo("HandleFailedToReceiveAd event received with message: " + m);
        };
    e.opening = [] { eng::logInfo("HandleAdOpened event received"); };
    e.closed = [] { eng::logInfo("HandleAdClosed event received"); };
    return e;
}

// ---------------------------------------------------------------- requests

void AdsManager::RequestSmallBanner() {
    adUnitSmallBanner = Choose(smallBannerId, testSmallBannerId);
    if (smallBanner) service().destroy(smallBanner);
    smallBanner = service().createBanner(adUnitSmallBanner, eng::ads::BannerSize::Banner,
                                         eng::ads::Position::Bottom, Logged(true));
    service().load(smallBanner);
    HideSmallBanner();  // shown first by ShowSmallBanner (a level)
}

void AdsManager::RequestLargeBanner() {
    adUnitLargeBanner = Choose(largeBannerId, testLargeBannerId);
    if (largeBanner) service().destroy(largeBanner);
    largeBanner = service().createBanner(adUnitLargeBanner, eng::ads::BannerSize::MediumRectangle,
                                         eng::ads::Position::TopRight, Logged(true));
    service().load(largeBanner);
}

void AdsManager::RequestInterstitial() {
    adUnitInterstitial = Choose(interstitialId, testInterstitialId);
    if (interstitialAd) service().destroy(interstitialAd);
    eng::ads::Events e = Logged(false);
    // The callbacks hold a reference that is checked on use, not a bare this, as they can arrive
    // after the manager has gone.
    eng::Ref<AdsManager> self(this);
    e.closed = [self] {
        if (AdsManager* m = self.get()) {
            m->lastFullScreen_ = eng::Time::unscaledTime();
            m->RequestInterstitial();
        }
        eng::logInfo("HandleAdClosed event received");
    };
    interstitialAd = service().createInterstitial(adUnitInterstitial, std::move(e));
    service().load(interstitialAd);
}

void AdsManager::RequestRewarded() {
    adUnitRewarded = Choose(rewardedId, testRewardedId);
    // The old one is spent or unwanted; one on screen stays until it closes.
    if (rewardedAd && !showing_) service().destroy(rewardedAd);
    eng::Ref<AdsManager> self(this);
    eng::ads::Events e;
    e.failedToLoad = [self](const std::string& m) {
        eng::logInfo("rewarded advertisement not loaded: " + m);
        // One retry timer at a time: further failures while it waits are absorbed by it.
        if (AdsManager* a = self.get(); a && !a->retrying_) {
            a->retrying_ = true;
            a->startRoutine(a->RetryRewarded());
        }
    };
    e.opening = [] { eng::logInfo("HandleRewardedAdOpening event received"); };
    e.failedToShow = [self](const std::string& m) {
        eng::logInfo("HandleRewardedAdFailedToShow event received with message: " + m);
        if (AdsManager* a = self.get()) {
            // Cleared before RequestRewarded, which destroys the old handle only when nothing is
            // showing.
            a->showing_ = false;
            a->NoVideo(m);
            a->RequestRewarded();
        }
    };
    e.earnedReward = [self](const eng::ads::Reward&) {
        AdsManager* a = self.get();
        if (!a) return;
        // A reward counts while its advertisement is showing and once per claim; ShowRewarded sets
        // both flags anew for the next.
        if (!a->showing_ || a->claimPaid_) {
            eng::logWarning("a reward was reported twice; paid once");
            return;
        }
        a->claimPaid_ = true;
        ++a->pending_;
        // The claim is passed by value, so a new ShowRewarded during the delay cannot change what
        // this payment credits.
        a->startRoutine(a->AdReward(a->claim_));
    };
    e.closed = [self] {
        eng::logInfo("HandleRewardedAdClosed event received");
        AdsManager* a = self.get();
        if (!a) return;
        a->showing_ = false;
        a->lastFullScreen_ = eng::Time::unscaledTime();
        // Without a reward nothing else asks for the next one.
        if (!a->claimPaid_) a->RequestRewarded();
    };
    rewardedAd = service().createRewarded(adUnitRewarded, std::move(e));
    service().load(rewardedAd);
}

eng::Routine AdsManager::RetryRewarded() {
    co_await eng::WaitForSecondsRealtime{reloadAfterFailure};
    // Reset before the request, so that if this load fails too a new retry can be scheduled.
    retrying_ = false;
    if (!showing_ && !service().isLoaded(rewardedAd)) RequestRewarded();
}

// ---------------------------------------------------------------- show and hide

void AdsManager::ShowSmallBanner() {
    if (eng::Device::networkReachable()) service().show(smallBanner);
}
void AdsManager::HideSmallBanner() { service().hide(smallBanner); }
void AdsManager::ShowLargeBanner() {
    if (eng::Device::networkReachable()) service().show(largeBanner);
}
void AdsManager::HideLargeBanner() { service().hide(largeBanner); }

// Both limits must pass. With the defaults, 170 seconds is refused by the grace period; after a
// close at 200, 240 is refused and 260 allowed. The very low start value of lastFullScreen_ lets
// the gap pass when nothing has closed yet.
bool AdsManager::InterstitialAllowed() const {
    float now = eng::Time::unscaledTime();
    return now >= interstitialGrace && now - lastFullScreen_ >= interstitialGap;
}

void AdsManager::ShowInterstitial() {
    if (!eng::Device::networkReachable()) return;
    // With nothing loaded this call just requests one; it is not shown when it arrives, a later
    // call has to do that.
    if (!interstitialAd || !service().isLoaded(interstitialAd)) {
        RequestInterstitial();
        return;
    }
    if (!showing_ && InterstitialAllowed()) service().show(interstitialAd);
}

void AdsManager::ShowRewarded() {
    if (showing_) return;
    if (!eng::Device::networkReachable()) return NoVideo("no network");
    if (!rewardedAd || !service().isLoaded(rewardedAd)) {
        NoVideo("none loaded");
        RequestRewarded();
        return;
    }
    // The claim and flags are set before show, because failedToShow clears showing_ and
    // earnedReward tests it; set afterwards, they could overwrite or miss a callback that comes
    // during the call.
    claim_ = claimFor(currentAdCall);
    claimPaid_ = false;
    showing_ = true;
    service().show(rewardedAd);
}

// Another press while the notice is up restarts its time.
void AdsManager::NoVideo(const std::string& why) {
    eng::logInfo("No video available (" + why + ")");
    if (eng::GameObject* n = noVideoNotice.get()) {
        n->setActive(true);
        noticeLeft_ = noticeSeconds;
    }
}

// ---------------------------------------------------------------- rewards

AdsManager::Claim AdsManager::claimFor(AdCalling call) {
    Claim c;
    c.call = call;
    // Values are copied now because the screen may close before payment. With no screen found, the
    // gun stays -1, which Pay refuses to credit, and the diamonds stay 0, while the cash still
    // comes from the run's score.
    eng::Component* r = onScreen(routeOf(call).type);
    c.receiver = r;
    c.hadReceiver = r != nullptr;
    if (call == AdCalling::buyWeapon) c.gun = intField(r, "PlayerID", -1);
    if (call == AdCalling::doubleReward) {
        c.cash = RunValues::Score;
        c.diamonds = intField(r, "diamondreward", 0);
    }
    return c;
}

eng::Routine AdsManager::AdReward(Claim claim) {
    co_await eng::WaitForSeconds{rewardDelay};
    // Counted down before paying, so a payment that throws does not leave the reward pending.
    --pending_;
    try {
        Pay(claim);
    } catch (const std::exception& e) {
        eng::logError(std::string("reward not delivered: ") + e.what());
    }
    // Stands after the catch, so a failed payment still gets a next advertisement requested.
    RequestRewarded();
}

void AdsManager::Pay(const Claim& c) {
    const Route& route = routeOf(c.call);
    // A receiver that was there at the start and is gone now is not searched for again: a reopened
    // screen of the same type may show another gun. Without one at the start, a screen opened
    // since then is used.
    eng::Component* r = c.hadReceiver ? c.receiver.get() : onScreen(route.type);
    if (r) {
        if (!r->callOperation(route.op))
            throw std::runtime_error(route.type + " has no " + route.op);
        return;
    }
    // The screen has gone: what it would have paid goes straight into the record.
    if (c.call == AdCalling::revivePlayer) {
        eng::logWarning("revive reward dropped: the level is no longer on screen");
        return;
    }
    SingltonClass* holder = SingltonClass::Instance.get();
    if (!holder) throw std::runtime_error("no progress record to credit");
    GameData& data = holder->data;
    if (c.call == AdCalling::buyWeapon) {
        if (c.gun < 0 || c.gun >= static_cast<int>(data.carData.size()))
            throw std::runtime_error("the gun of the reward is unknown");
        CarData& gun = data.carData[c.gun];
        gun.watchedAds = saturatingAdd(gun.watchedAds, 1);
        // With a price of 3 and 2 advertisements watched, this reward makes 3 and unlocks the gun;
        // with 1 watched it makes 2 and the gun stays as it was.
        if (gun.watchedAds >= adsPriceOf(c.gun)) gun.unlocked = true;
        logEvent("RewardedAd_BuyWeapon");
    } else {
        data.balance = saturatingAdd(data.balance, c.cash);
        data.Diamonds = saturatingAdd(data.Diamonds, c.diamonds);
        logEvent("RewardedAd_DoubleReward");
    }
    SaveLoadManager::SaveData(data);
    eng::logInfo("reward credited after its screen closed: " + route.op);
}
