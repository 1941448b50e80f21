// The local advertising service as the game sees it: events, timings, the
// full-screen panels with their buttons, and what a showing advertisement does
// to time, sound and pointers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_listener.hpp"
#include "engine/platform/device.hpp"
#include "engine/platform/paths.hpp"
#include "engine/services/local_ads.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "tests/engine/ui/ui_test_support.hpp"

using eng::ads::AdService;
using eng::ads::Handle;
using eng::ads::LocalAdService;

namespace {

// Puts a fresh service into the UI test world with the network up, time scale and volume at 1 and
// a load delay of one second. Handles made with recorder() write their events to log, which the
// tests mostly compare as a whole, so a missing, extra or misplaced event fails them.
class LocalAds : public uitest::UiWorld {
  protected:
    std::vector<std::string> log;  // events in order, "loaded", "failedToLoad: ..."

    // Also called from inside a test to start over with a new service. It leaves log alone, so a
    // caller that repeats it has to clear the log itself.
    void SetUp() override {
        UiWorld::SetUp();
        eng::paths::setAssetsRoot(BRAKENFALL_SOURCE_DIR "/assets");
        eng::Device::setNetworkReachable(true);
        eng::Time::setTimeScale(1);
        eng::AudioListener::setVolume(1);
        AdService::install(std::make_unique<LocalAdService>());
        // The waits in the tests are built round this second: 0.9 is too early for an answer, 1.05
        // and 1.1 are just late enough.
        ads().setLoadDelay(1);
    }
    // Network override and time scale are shared by the whole program and would carry over into
    // the next test if they were not put back.
    void TearDown() override {
        AdService::install(nullptr);
        eng::Device::clearNetworkOverride();
        eng::Time::setTimeScale(1);
        UiWorld::TearDown();
    }
    // Valid only while a service is installed, that is between SetUp and TearDown.
    static LocalAdService& ads() { return *LocalAdService::current(); }
    // The callbacks capture this fixture, so the service must not call them once the fixture is
    // gone; TearDown takes the service out first.
    eng::ads::Events recorder() {
        eng::ads::Events e;
        e.loaded = [this] { log.push_back("loaded"); };
        e.failedToLoad = [this](const std::string& m) { log.push_back("failedToLoad: " + m); };
        e.opening = [this] { log.push_back("opening"); };
        e.closed = [this] { log.push_back("closed"); };
        e.failedToShow = [this](const std::string& m) { log.push_back("failedToShow: " + m); };
        e.earnedReward = [this](const eng::ads::Reward&) { log.push_back("earnedReward"); };
        return e;
    }
    // Rounds to the nearest whole number of frames. With a step of 1/60, for example, 1.1 seconds
    // make 66 frames, even if the float division lands a hair below 66.
    static void seconds(float s) { frames(static_cast<int>(s / uitest::kDt + 0.5f)); }
    // Waits out the load delay and then empties the log, so a test that starts from here sees only
    // what showing the advertisement causes.
    Handle loadedRewarded() {
        Handle h = ads().createRewarded("unit", recorder());
        ads().load(h);
        seconds(1.1f);
        EXPECT_TRUE(ads().isLoaded(h));
        log.clear();
        return h;
    }
    static bool active(const std::string& path) { return object(path).activeInHierarchy(); }
};

TEST_F(LocalAds, ALoadAnswersAfterItsDelayAndFailsForTheReasonsAKitWould) {
    struct Case {
        const char* name;
        // Runs after SetUp, which would otherwise undo it by installing a new service and bringing
        // the network back.
        std::function<void()> before;
        std::string expected;
    };
    const Case cases[] = {
        {"online", [] {}, "loaded"},
        {"offline", [] { eng::Device::setNetworkReachable(false); },
         "failedToLoad: no network"},
        {"told to fail", [] { ads().failNextLoads(1); }, "failedToLoad: no advertisement to show"},
        {"every load fails by rate", [] { ads().setFailRate(1, 3); },
         "failedToLoad: no advertisement to show"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already called this once; calling it again gives every case its own
        // service and drops the settings of the case before.
        SetUp();
        c.before();
        Handle h = ads().createInterstitial("unit", recorder());
        ads().load(h);
        // Nothing may be told at 0.9 seconds, and by 1.1 the answer must be there. Failures wait
        // out the delay just as a successful load does.
        seconds(0.9f);
        EXPECT_TRUE(log.empty());
        seconds(0.2f);
        EXPECT_EQ(log, std::vector<std::string>{c.expected});
        EXPECT_EQ(ads().isLoaded(h), c.expected == "loaded");
        log.clear();
    }
    // A forced failure is used up: the load after it works.
    ads().setFailRate(0, 1);
    // The rate left by the last case has just been set to zero, so the one failure comes from this
    // counter alone. The second load reuses the handle, which shows that a failed load does not
    // spoil it.
    ads().failNextLoads(1);
    Handle h = ads().createRewarded("unit", recorder());
    ads().load(h);
    seconds(1.1f);
    ads().load(h);
    seconds(1.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"failedToLoad: no advertisement to show", "loaded"}));
}

TEST_F(LocalAds, TheSameSeedFailsTheSameLoads) {
    // Gives one sign per load, '+' for loaded. Both runs with seed 7 use the same service, so
    // setting the rate has to restart the random sequence; if it carried on from the first 24
    // loads, the strings would differ.
    auto pattern = [&](unsigned seed) {
        ads().setFailRate(0.5f, seed);
        std::string out;
        for (int i = 0; i < 24; ++i) {
            // No events are passed, because the outcome is read from isLoaded.
            Handle h = ads().createBanner("unit", eng::ads::BannerSize::Banner,
                                          eng::ads::Position::Bottom, {});
            ads().load(h);
            seconds(1.05f);
            out += ads().isLoaded(h) ? '+' : '-';
            ads().destroy(h);
        }
        return out;
    };
    std::string first = pattern(7);
    EXPECT_EQ(first, pattern(7));
    // A pattern of only successes or only failures would repeat under any seed, so both signs have
    // to occur for the comparison to mean something.
    EXPECT_NE(first.find('+'), std::string::npos);
    EXPECT_NE(first.find('-'), std::string::npos);
}

TEST_F(LocalAds, ARewardedAdRunsTenRealSecondsWithTimeAndSoundStoppedThenPays) {
    // Values other than 1, so that a service which puts back plain defaults instead of what it
    // found is caught at the end.
    eng::Time::setTimeScale(0.5f);
    eng::AudioListener::setVolume(0.7f);
    Handle h = loadedRewarded();
    ads().show(h);
    // Events are told in a frame, not inside show, so one has to run before the log is read.
    frames(1);
    EXPECT_EQ(log, std::vector<std::string>{"opening"});
    EXPECT_EQ(eng::Time::timeScale(), 0);
    EXPECT_EQ(eng::AudioListener::volume(), 0);
    EXPECT_TRUE(active("HouseAds/Rewarded"));
    EXPECT_EQ(get<eng::ui::Text>("HouseAds/Rewarded/Countdown").text, "Reward in 10");
    EXPECT_FALSE(active("HouseAds/Rewarded/Close"));

    // Ends about 0.2 seconds short of the ten, so the log still holds nothing but "opening".
    seconds(9.8f);  // real time runs while game time stands still
    EXPECT_EQ(log.size(), 1u);
    click(centre("HouseAds/Rewarded/Skip"));  // only asks
    EXPECT_TRUE(active("HouseAds/Rewarded/Question"));
    // Far longer than the time left: a countdown that kept running behind the question would have
    // paid by now.
    seconds(3);  // the question stops the countdown
    EXPECT_EQ(log.size(), 1u);
    click(centre("HouseAds/Rewarded/Question/Box/KeepWatching"));
    // Enough for the remaining 0.2 seconds or so, and the reward comes without another press.
    seconds(0.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"opening", "earnedReward"}));
    EXPECT_TRUE(active("HouseAds/Rewarded/Earned"));
    EXPECT_EQ(eng::Time::timeScale(), 0);  // still on screen until closed

    click(centre("HouseAds/Rewarded/Close"));
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"opening", "earnedReward", "closed"}));
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.5f);
    EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 0.7f);
    EXPECT_FALSE(active("HouseAds/Rewarded"));
    EXPECT_FALSE(ads().isLoaded(h));  // spent
    // One load pays for one showing. A second show without a load is answered by an event, again
    // in the next frame.
    ads().show(h);
    frames(1);
    EXPECT_EQ(log.back(), "failedToShow: the advertisement is not loaded");
}

TEST_F(LocalAds, AConfirmedSkipClosesWithoutAReward) {
    Handle h = loadedRewarded();
    ads().show(h);
    seconds(2);
    click(centre("HouseAds/Rewarded/Skip"));
    // The first Skip only opens the question; this one, inside its box, confirms it.
    click(centre("HouseAds/Rewarded/Question/Box/Skip"));
    // Together with the two seconds before, this outlasts the whole countdown, so a reward that
    // was merely late would show up in the log.
    seconds(10);
    EXPECT_EQ(log, (std::vector<std::string>{"opening", "closed"}));
    EXPECT_EQ(eng::Time::timeScale(), 1);
}

TEST_F(LocalAds, TheFullScreenPanelTakesEveryPointer) {
    load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
        "children": [{"name": "Fire", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            {"type": "Image"}, {"type": "Button"}]}]}]})");
    auto* fire = &get<eng::ui::Button>("Canvas/Fire");
    eng::ui::UiLayout::layoutAll();
    const eng::Vec2 points[] = {{5, 5}, {640, 360}, {1270, 710}, {640, 700}};
    // Shows that the button really owns these points before the panel comes up; without this the
    // check below could pass for the wrong reason.
    for (eng::Vec2 p : points) EXPECT_EQ(eng::ui::UiLayout::handlerAt(p), fire);
    ads().show(loadedRewarded());
    frames(1);
    eng::ui::UiLayout::layoutAll();
    // Asks only that the button beneath is cut off. Some points may well hit a control of the
    // panel itself.
    for (eng::Vec2 p : points) EXPECT_NE(eng::ui::UiLayout::handlerAt(p), fire);
}

TEST_F(LocalAds, AnInterstitialClosesOnlyAfterTwoSeconds) {
    Handle h = ads().createInterstitial("unit", recorder());
    ads().load(h);
    seconds(1.1f);
    ads().show(h);
    seconds(1);
    // One of the two seconds has passed.
    EXPECT_EQ(get<eng::ui::Text>("HouseAds/Interstitial/Countdown").text, "Close in 1");
    ads().closeShowing();  // refused: no close button yet
    frames(1);
    EXPECT_TRUE(active("HouseAds/Interstitial"));
    // Brings the time on screen past two seconds, so the close button is there to be clicked.
    seconds(1.1f);
    click(centre("HouseAds/Interstitial/Close"));
    frames(1);
    // "loaded" is in the log here because this handle did not come from loadedRewarded, which
    // clears it.
    EXPECT_EQ(log, (std::vector<std::string>{"loaded", "opening", "closed"}));
    EXPECT_FALSE(active("HouseAds/Interstitial"));
}

TEST_F(LocalAds, BannersShowOnceLoadedUnlessHiddenAndTakeTheirPlace) {
    Handle small = ads().createBanner("unit", eng::ads::BannerSize::Banner,
                                      eng::ads::Position::Bottom, recorder());
    Handle large = ads().createBanner("unit", eng::ads::BannerSize::MediumRectangle,
                                      eng::ads::Position::TopRight, recorder());
    ads().load(small);
    ads().load(large);
    // Hidden while its load is still running: the finished load must not bring it up, whereas the
    // large banner appears without any call to show.
    ads().hide(small);
    seconds(1.1f);
    EXPECT_FALSE(active("HouseAds/SmallBanner"));
    EXPECT_TRUE(active("HouseAds/LargeBanner"));
    eng::ui::UiLayout::layoutAll();
    eng::ui::Rect r;
    eng::ui::rectOf(object("HouseAds/LargeBanner"), r);
    // The canvas is 1280 by 720 with y growing downwards, so top right means a right edge at 1280
    // and a top at 0.
    EXPECT_FLOAT_EQ(r.x + r.width, 1280);
    EXPECT_FLOAT_EQ(r.y, 0);
    ads().show(small);
    frames(1);
    EXPECT_TRUE(active("HouseAds/SmallBanner"));
    eng::ui::rectOf(object("HouseAds/SmallBanner"), r);
    // Bottom edge on 720 and middle on 640, half the width.
    EXPECT_FLOAT_EQ(r.y + r.height, 720);
    EXPECT_FLOAT_EQ(r.x + r.width / 2, 640);
    ads().destroy(large);
    frames(1);
    EXPECT_FALSE(active("HouseAds/LargeBanner"));
}

TEST_F(LocalAds, ADriverFailureOrDestroyEndsTheShowAndRestoresTime) {
    Handle h = loadedRewarded();
    ads().show(h);
    frames(1);
    EXPECT_TRUE(ads().failShowing("broken"));
    frames(1);
    // A failure takes the place of "closed"; the two never both end a showing here.
    EXPECT_EQ(log, (std::vector<std::string>{"opening", "failedToShow: broken"}));
    EXPECT_EQ(eng::Time::timeScale(), 1);

    // This also empties the log, so the check below speaks of the second advertisement alone.
    Handle other = loadedRewarded();
    ads().show(other);
    ads().destroy(other);  // its opening is never told
    frames(1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(eng::Time::timeScale(), 1);
    // With nothing on screen there is nothing to finish, and the call says so with false, where
    // failShowing above returned true.
    EXPECT_FALSE(ads().finishShowing());
}

}  // namespace
