// The advertising manager against the local advertising service: requests,
// shows, the interstitial spacing, and above all that a watched rewarded
// advertisement pays exactly once, to what was asked when it started.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "engine/platform/device.hpp"
#include "engine/platform/log.hpp"
#include "engine/platform/paths.hpp"
#include "engine/services/local_ads.hpp"
#include "game/data/RunValues.hpp"
#include "game/data/SaveLoadManager.hpp"
#include "game/data/SingltonClass.hpp"
#include "game/services/AdsManager.hpp"
#include "tests/engine/ui/ui_test_support.hpp"

namespace fs = std::filesystem;
using eng::ads::LocalAdService;

// Stands in for the screens that receive rewards.
class RewardProbe : public eng::Component {
    // The counters tell which operation was called and how often, so both a double payment and a
    // payment to the wrong place show up.
    ENG_COMPONENT(RewardProbe)
    int PlayerID = 1;
    // The credit test expects this amount on top of the one diamond in the record.
    int diamondreward = 2;
    int paid = 0, paidOther = 0;
    void Pay() { ++paid; }
    void PayOther() { ++paidOther; }
};
// Registration lets the scene text below create the probe by its type name.
ENG_REGISTER(RewardProbe)
void RewardProbe::describe(eng::TypeBuilder<RewardProbe>& t) {
    // A route is a pair of component name and operation name, so "Pay" and "PayOther" have to be
    // spelled here as they are in the routes.
    t.field("PlayerID", &RewardProbe::PlayerID)
        .field("diamondreward", &RewardProbe::diamondreward)
        .op("Pay", &RewardProbe::Pay)
        .op("PayOther", &RewardProbe::PayOther);
}

namespace {

// Each test starts with the manager, the save record and a probe screen in place and one rewarded
// advertisement loaded. Time advances by simulated frames, so the long waits below cost little
// real time.
class Ads : public uitest::UiWorld {
  protected:
    void SetUp() override {
        UiWorld::SetUp();
        dir_ = fs::temp_directory_path() /
               ("bf-ads-" + std::to_string(getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        eng::paths::setDataDirectory(dir_.string());
        eng::paths::setAssetsRoot(BRAKENFALL_SOURCE_DIR "/assets");
        eng::Device::setNetworkReachable(true);
        eng::Time::setTimeScale(1);
        // Installed before the scene is loaded, because the manager in that scene requests its
        // first advertisement from whatever service is present.
        eng::ads::AdService::install(std::make_unique<LocalAdService>());
        // Half a second per load is why the tests wait 0.6 seconds before they expect an
        // advertisement to be ready.
        LocalAdService::current()->setLoadDelay(0.5f);
        // Sends all the rewards to the probe, so no real shop, level or result screen is needed.
        for (auto& r : AdsManager::routes) r = {"RewardProbe", "Pay"};
        load(R"({"objects": [{"name": "SingltonClass", "components": [{"type": "SingltonClass"}]},
                             {"template": "templates/services/Services"},
                             {"name": "Screen", "components": [{"type": "RewardProbe"}]}]})");
        frames(1);
        seconds(0.6f);  // the first rewarded advertisement has loaded
    }
    void TearDown() override {
        // The routes are static and outlive the manager; without this, later tests in the same
        // process would still pay the probe.
        AdsManager::routes[0] = {"VehicleSelection", "BuyWeaponWithAds"};
        AdsManager::routes[1] = {"GamePlay", "Revive"};
        AdsManager::routes[2] = {"GameOver", "DoubleReward"};
        eng::ads::AdService::install(nullptr);
        eng::Device::clearNetworkOverride();
        UiWorld::TearDown();
        fs::remove_all(dir_);
    }
    // Adding a half rounds to the nearest frame; plain truncation could lose a frame to
    // floating-point error and end a wait just short of its limit.
    static void seconds(float s) { frames(static_cast<int>(s / uitest::kDt + 0.5f)); }
    static AdsManager& ads() { return *AdsManager::instance; }
    static LocalAdService& service() { return *LocalAdService::current(); }
    // Null once the screen has been destroyed, so a test may use the result only while its screen
    // exists.
    static RewardProbe* probe() {
        eng::GameObject* g = eng::Engine::get().findPath("Screen");
        return g ? g->getComponent<RewardProbe>() : nullptr;
    }
    static GameData& record() { return SingltonClass::Instance->data; }
    static bool noticeShown() { return object("Services/Notice/NoVideo").activeSelf(); }
    // Starts a rewarded advertisement for `call` and watches it to the end.
    static void watch(AdCalling call) {
        // Set before the show, since the claim is taken from this value when the advertisement
        // starts.
        ads().currentAdCall = call;
        ads().ShowRewarded();
        frames(1);
        // The frame before lets the show begin, and the one after lets its events arrive. A
        // failure here leaves this helper but not the test that called it.
        ASSERT_TRUE(service().finishShowing());
        frames(1);
    }
    fs::path dir_;
};

TEST_F(Ads, ARewardPaysTwoGameSecondsLaterToWhatWasAskedAndTheNextIsLoaded) {
    // Only the double reward goes to the other operation, so paying by the later request instead
    // of the first would raise paidOther.
    AdsManager::routes[2].op = "PayOther";
    eng::ads::Handle first = ads().rewardedAd;
    ads().currentAdCall = AdCalling::revivePlayer;
    ads().ShowRewarded();
    frames(1);
    ads().currentAdCall = AdCalling::doubleReward;  // another screen asks meanwhile
    ASSERT_TRUE(service().finishShowing());
    frames(1);
    eng::Time::setTimeScale(0);                     // a paused game waits
    // Frames still run at time scale zero but game time stands still, so the two-second delay must
    // not count down.
    seconds(5);
    EXPECT_EQ(probe()->paid, 0);
    eng::Time::setTimeScale(1);
    // 1.9 seconds stay short of the delay of 2, and the 0.2 below take it to 2.1, which brackets
    // the moment of payment.
    seconds(1.9f);
    EXPECT_EQ(probe()->paid, 0);
    EXPECT_EQ(ads().rewardsPending(), 1);
    seconds(0.2f);
    EXPECT_EQ(probe()->paid, 1);
    EXPECT_EQ(ads().rewardsPending(), 0);
    // A shown advertisement isn't used again: the manager now holds a new handle, which is
    // loading.
    EXPECT_NE(ads().rewardedAd, first);
    seconds(0.6f);
    EXPECT_TRUE(service().isLoaded(ads().rewardedAd));
    // Waits well past another delay, to catch a second payment that comes late.
    seconds(5);
    EXPECT_EQ(probe()->paid, 1);  // once
    EXPECT_EQ(probe()->paidOther, 0);
    EXPECT_EQ(record().balance, 100);  // the screen paid, not the manager
}

TEST_F(Ads, ARewardWhoseScreenHasGoneIsCreditedAndSaved) {
    RunValues::Score = 230;
    watch(AdCalling::doubleReward);
    // The screen goes after the advertisement was watched but before the two seconds are over, so
    // the route has no one left to call when the payment falls due.
    eng::destroy(probe()->gameObject());
    seconds(2.1f);
    // The double reward credits the score once more: the starting 100 plus 230 gives 330.
    EXPECT_EQ(record().balance, 100 + 230);
    EXPECT_EQ(record().Diamonds, 1 + 2);
    // Reads the saved data back, because a credit kept only in memory would be lost on leaving the
    // game.
    EXPECT_EQ(SaveLoadManager::LoadData()->balance, 330);

    // Gun 1 needs three advertisements; the shop is left after each one.
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        // Puts in a new screen, as the last one was destroyed. The record carries over between
        // rounds, so the count for gun 1 climbs 1, 2, 3.
        load(R"({"objects": [{"name": "Screen", "components": [{"type": "RewardProbe"}]}]})");
        seconds(0.6f);
        watch(AdCalling::buyWeapon);
        eng::destroy(probe()->gameObject());
        seconds(2.1f);
        EXPECT_EQ(record().carData[1].watchedAds, i);
        // The gun stays locked after one and two advertisements and opens with the third.
        EXPECT_EQ(record().carData[1].unlocked, i == 3);
    }
    EXPECT_TRUE(SaveLoadManager::LoadData()->carData[1].unlocked);

    // A revive cannot be credited once the level is gone.
    seconds(0.6f);
    // No probe exists at this point, since the last round destroyed it.
    watch(AdCalling::revivePlayer);
    seconds(2.1f);
    // The dropped reward must leave a trace in the log, here as its newest entry.
    EXPECT_NE(eng::log::lines().back().find("revive reward dropped"), std::string::npos);
    seconds(0.6f);
    EXPECT_TRUE(service().isLoaded(ads().rewardedAd));  // and the next one is there
}

TEST_F(Ads, ASkippedOrFailedAdvertisementPaysNothingAndIsReplaced) {
    for (bool skip : {true, false}) {
        SCOPED_TRACE(skip ? "skip" : "fail");
        ads().ShowRewarded();
        frames(1);
        // A skip is the player's choice and shows no notice; a failure does. Both lead to a fresh
        // advertisement.
        ASSERT_TRUE(skip ? service().skipShowing() : service().failShowing("broken"));
        frames(1);
        seconds(0.6f);
        EXPECT_TRUE(service().isLoaded(ads().rewardedAd));
        EXPECT_EQ(noticeShown(), !skip);
        // Longer than the payment delay, so a reward wrongly queued would have been paid before
        // the final check. It also gives a notice time to go away.
        seconds(3);
    }
    EXPECT_EQ(probe()->paid, 0);
}

TEST_F(Ads, APressWithNothingToShowSaysSoAndTheNextPressWorks) {
    // Offline: the notice, and nothing is started.
    eng::Device::setNetworkReachable(false);
    ads().ShowRewarded();
    // No frame has run since the press, so the notice has to appear within the call itself.
    EXPECT_TRUE(noticeShown());
    EXPECT_EQ(service().showing(), nullptr);
    seconds(2.1f);
    EXPECT_FALSE(noticeShown());
    eng::Device::setNetworkReachable(true);

    // A failed load: the press says so and loads again; the next press shows.
    service().failNextLoads(1);
    // Requests a new advertisement in place of the loaded one, and this load is the one told to
    // fail.
    ads().RequestRewarded();
    seconds(0.6f);
    // This press finds nothing to show, so it puts up the notice and starts another load, which
    // the wait below lets finish.
    ads().ShowRewarded();
    EXPECT_TRUE(noticeShown());
    EXPECT_EQ(service().showing(), nullptr);
    seconds(0.6f);
    ads().ShowRewarded();
    frames(1);
    ASSERT_NE(service().showing(), nullptr);
    // The test never sets currentAdCall, so the claim holds its initial value.
    EXPECT_EQ(ads().showingClaim()->call, AdCalling::buyWeapon);
}

TEST_F(Ads, AFailedLoadIsRetriedLater) {
    service().failNextLoads(1);
    ads().RequestRewarded();
    seconds(0.6f);
    EXPECT_FALSE(service().isLoaded(ads().rewardedAd));
    // Nobody presses anything here: the manager retries by itself after its pause, and the extra
    // 0.6 seconds cover the load.
    seconds(ads().reloadAfterFailure + 0.6f);
    EXPECT_TRUE(service().isLoaded(ads().rewardedAd));
}

TEST_F(Ads, InterstitialsKeepTheirDistance) {
    // The grace is counted from the present clock, which has already moved on during SetUp.
    float now = eng::Time::unscaledTime();
    ads().interstitialGrace = now + 10;
    ads().ShowInterstitial();  // nothing loaded: loads one
    seconds(0.6f);
    ads().ShowInterstitial();  // too early in the game
    frames(1);
    EXPECT_EQ(service().showing(), nullptr);
    // With the 0.6 seconds before, this is 10.6 seconds after the start and so past the grace of
    // 10.
    seconds(10);
    ads().ShowInterstitial();
    frames(1);
    ASSERT_NE(service().showing(), nullptr);
    seconds(2.1f);
    service().closeShowing();
    // One second after the close the next interstitial is ready, so it is the gap that refuses the
    // show below and not a missing load.
    seconds(1);  // closed; the next one has loaded
    ads().ShowInterstitial();
    frames(1);
    EXPECT_EQ(service().showing(), nullptr);  // within a minute of the last
    seconds(ads().interstitialGap);
    // A rewarded advertisement restarts the same gap, although the wait before it had just used up
    // the one from the interstitial.
    watch(AdCalling::revivePlayer);
    seconds(1);
    ads().ShowInterstitial();  // right after a rewarded advertisement
    frames(1);
    EXPECT_EQ(service().showing(), nullptr);
    seconds(ads().interstitialGap);
    ads().ShowInterstitial();
    frames(1);
    EXPECT_NE(service().showing(), nullptr);
}

TEST_F(Ads, BannersFollowTheirShowsAndHides) {
    ads().RequestLargeBanner();
    ads().HideLargeBanner();  // hidden while it loads: it stays hidden
    seconds(0.6f);
    EXPECT_FALSE(object("HouseAds/LargeBanner").activeSelf());
    // A small banner stays hidden after its request until ShowSmallBanner is called; a large one
    // appears as soon as it has loaded.
    ads().RequestSmallBanner();
    ads().RequestLargeBanner();
    seconds(0.6f);
    EXPECT_FALSE(object("HouseAds/SmallBanner").activeSelf());  // waits for a level
    EXPECT_TRUE(object("HouseAds/LargeBanner").activeSelf());
    ads().HideLargeBanner();
    eng::Device::setNetworkReachable(false);
    // Offline, the show is refused although the banner loaded earlier. Once the network is back,
    // the same call brings it up within a frame.
    ads().ShowSmallBanner();
    frames(1);
    EXPECT_FALSE(object("HouseAds/SmallBanner").activeSelf());
    EXPECT_FALSE(object("HouseAds/LargeBanner").activeSelf());
    eng::Device::setNetworkReachable(true);
    ads().ShowSmallBanner();
    frames(1);
    EXPECT_TRUE(object("HouseAds/SmallBanner").activeSelf());
}

TEST_F(Ads, ACopyInAReopenedSceneKeepsTheFirstManager) {
    ads().currentAdCall = AdCalling::doubleReward;
    // Test mode is switched on after the manager has started, so the unit has to be chosen no
    // earlier than the request that follows.
    ads().isTestMode = true;
    ads().RequestInterstitial();
    eng::ads::Handle inter = ads().interstitialAd;
    AdsManager* first = &ads();
    // Brings in a second manager. It has to give way to the first, whose pending call and
    // interstitial handle would otherwise be lost.
    load(R"({"objects": [{"template": "templates/services/Services"}]})");
    frames(2);
    EXPECT_EQ(&ads(), first);
    EXPECT_EQ(eng::findObjectsOfType<AdsManager>().size(), 1u);
    EXPECT_EQ(ads().currentAdCall, AdCalling::doubleReward);
    EXPECT_EQ(ads().interstitialAd, inter);
    EXPECT_EQ(ads().adUnitInterstitial, ads().testInterstitialId);
    // If the two ids were equal, the check above would pass with test mode ignored.
    EXPECT_NE(ads().testInterstitialId, ads().interstitialId);
    EXPECT_FALSE(ads().interstitialId.empty());
}

// A kit that reports what the test tells it to, when it is told.
class ScriptedAds : public eng::ads::AdService {
  public:
    // Keeps the callbacks by handle, so that a test can fire them itself in an order and number of
    // its choosing.
    std::map<eng::ads::Handle, eng::ads::Events> ads;
    // Zero means that nothing was shown, as handles start at one.
    eng::ads::Handle shown = 0;
    void initialize(std::function<void()>) override {}
    eng::ads::Handle createBanner(std::string_view, eng::ads::BannerSize, eng::ads::Position,
                                  eng::ads::Events e) override {
        return add(std::move(e));
    }
    eng::ads::Handle createInterstitial(std::string_view, eng::ads::Events e) override {
        return add(std::move(e));
    }
    eng::ads::Handle createRewarded(std::string_view, eng::ads::Events e) override {
        return add(std::move(e));
    }
    void load(eng::ads::Handle) override {}
    // Reports everything as ready, so a show goes ahead although load does nothing and no loaded
    // event is sent.
    bool isLoaded(eng::ads::Handle) const override { return true; }
    void show(eng::ads::Handle h) override { shown = h; }
    void hide(eng::ads::Handle) override {}
    // Drops the callbacks with the advertisement, so a test that fires them after the close has to
    // keep its own copy.
    void destroy(eng::ads::Handle h) override { ads.erase(h); }

  private:
    eng::ads::Handle add(eng::ads::Events e) {
        ads[++next_] = std::move(e);
        return next_;
    }
    eng::ads::Handle next_ = 0;
};

TEST_F(Ads, AKitThatReportsTheRewardTwiceIsPaidOnce) {
    auto owned = std::make_unique<ScriptedAds>();
    // The service takes ownership below; this reference stays usable until TearDown installs
    // another.
    ScriptedAds& kit = *owned;
    eng::ads::AdService::install(std::move(owned));
    ads().RequestRewarded();
    ads().ShowRewarded();
    ASSERT_NE(kit.shown, 0);
    // A copy, because the manager may destroy the advertisement on its close, which erases the map
    // entry while one more event is still to be sent.
    eng::ads::Events e = kit.ads.at(kit.shown);
    e.opening();
    e.earnedReward({"reward", 1});
    e.earnedReward({"reward", 1});
    e.closed();
    e.earnedReward({"reward", 1});  // late, after the close
    // Passes the two-second delay, after which one payment has been made and none may be waiting.
    seconds(2.1f);
    EXPECT_EQ(probe()->paid, 1);
    EXPECT_EQ(ads().rewardsPending(), 0);
}

}  // namespace
