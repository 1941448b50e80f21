#pragma once
// The advertising manager: every screen shows advertisements through it, and
// the reward of a rewarded advertisement is routed to the screen that asked.
// It lives in the first scene and survives every scene switch; a copy in a
// reopened scene removes itself. It talks to the engine's advertising service
// (engine/services/ads.hpp); the unit identifiers are game settings
// (assets/settings/game.json: "adUnits", "testAdUnits").
//
// Rewards: a screen sets `currentAdCall` and calls ShowRewarded. What the
// advertisement pays is fixed when it starts (the receiver then on screen, and
// what it would credit), so a later `currentAdCall` cannot reroute it. Two
// seconds of game time after the reward is earned the receiver's operation runs
// (VehicleSelection.BuyWeaponWithAds, GamePlay.Revive, GameOver.DoubleReward);
// when its screen has gone, a shop or outcome reward is credited to the progress
// record and saved instead, and a revive is dropped with a log line. Each
// earned reward pays once. The next rewarded advertisement is requested after
// every close, failure or payment.
//
// Presses with nothing to show (offline, or nothing loaded) show the "No video
// available" notice. Interstitials wait `interstitialGrace` seconds after the
// game starts and keep `interstitialGap` seconds from the last interstitial and
// from the last rewarded advertisement (real time).
#include <string>

#include "engine/core/component.hpp"
#include "engine/services/ads.hpp"

// Who receives the next rewarded advertisement's reward.
enum class AdCalling { buyWeapon = 0, revivePlayer = 1, doubleReward = 2 };
ENG_ENUM(AdCalling, "buyWeapon", "revivePlayer", "doubleReward")

class AdsManager : public eng::Component {
    ENG_COMPONENT(AdsManager)

    static eng::Ref<AdsManager> instance;

    AdCalling currentAdCall = AdCalling::buyWeapon;
    bool isTestMode = false;

    // Live and test unit identifiers (read from the settings on creation).
    std::string smallBannerId, largeBannerId, interstitialId, rewardedId;
    std::string testSmallBannerId, testLargeBannerId, testInterstitialId, testRewardedId;
    // The identifier used by the latest request of each format.
    std::string adUnitSmallBanner, adUnitLargeBanner, adUnitInterstitial, adUnitRewarded;
    // Handles of the service; 0 before the first request.
    eng::ads::Handle smallBanner = 0, largeBanner = 0, interstitialAd = 0, rewardedAd = 0;

    float rewardDelay = 2;          // game seconds from the earned reward to its payment
    float interstitialGrace = 180;  // real seconds after start with no interstitial
    float interstitialGap = 60;     // real seconds between full-screen advertisements
    float reloadAfterFailure = 20;  // real seconds before a failed rewarded load is retried
    eng::Ref<eng::GameObject> noVideoNotice;  // shown for `noticeSeconds` (real time)
    float noticeSeconds = 2;

    void RequestSmallBanner();
    void RequestLargeBanner();
    void RequestInterstitial();
    void RequestRewarded();
    void ShowSmallBanner();
    void HideSmallBanner();
    void ShowLargeBanner();
    void HideLargeBanner();
    void ShowInterstitial();
    void ShowRewarded();

    // The screen (component type) and operation that receive each kind of reward,
    // by AdCalling.
    struct Route {
        std::string type, op;
    };
    static inline Route routes[3] = {{"VehicleSelection", "BuyWeaponWithAds"},
                                     {"GamePlay", "Revive"},
                                     {"GameOver", "DoubleReward"}};

    // What a rewarded advertisement pays, fixed when it starts showing.
    struct Claim {
        AdCalling call = AdCalling::buyWeapon;
        eng::Ref<eng::Component> receiver;  // the screen that asked, if it was on screen
        bool hadReceiver = false;
        int gun = -1;                       // buyWeapon: the gun on view
        int cash = 0;                       // doubleReward: the cash to add again
        int diamonds = 0;                   // doubleReward: the diamonds to add again
    };
    // The claim of the rewarded advertisement on screen, if one is.
    const Claim* showingClaim() const { return showing_ ? &claim_ : nullptr; }
    // Rewards earned and not yet paid.
    int rewardsPending() const { return pending_; }

    void awake() override;
    void start() override;
    void update() override;

  private:
    static Claim claimFor(AdCalling call);
    eng::Routine AdReward(Claim claim);
    eng::Routine RetryRewarded();
    void Pay(const Claim& claim);
    void NoVideo(const std::string& why);
    bool InterstitialAllowed() const;
    std::string Choose(const std::string& live, const std::string& test) const;
    eng::ads::Events Logged(bool banner);

    bool duplicate_ = false;
    bool showing_ = false;  // the rewarded advertisement is on screen
    Claim claim_;
    bool claimPaid_ = false;  // its reward was earned (it pays once)
    int pending_ = 0;
    bool retrying_ = false;
    float lastFullScreen_ = -1e9f;  // real time a full-screen advertisement last closed
    float noticeLeft_ = 0;
};
