// Store links built from the game settings file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/log.hpp"
#include "engine/platform/paths.hpp"
#include "game/data/Global.hpp"

namespace fs = std::filesystem;

namespace {

// Gives Global a private assets folder, named by process id so that parallel runs do not share
// files. The assets root, the chosen store and the loaded settings belong to the whole process, so
// TearDown has to put them back for later tests.
class StoreLinks : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("bf-global-" + std::to_string(getpid()));
        fs::create_directories(dir_ / "settings");
        eng::paths::setAssetsRoot(dir_.string());
        // Drops settings kept from an earlier test. The file is read at the first use afterwards,
        // which lets a test write its own file after SetUp.
        Global::ReloadSettings();
    }
    void TearDown() override {
        Global::currentMarkeet = MARKEET::GOOGLE_PLAY;
        eng::paths::setAssetsRoot(std::string(BRAKENFALL_SOURCE_DIR) + "/assets");
        // Comes after the root is restored, so the next read finds the shipped settings and not
        // the folder about to be deleted.
        Global::ReloadSettings();
        fs::remove_all(dir_);
    }
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before Global reads it. It cannot create the settings folder, which is why SetUp does.
    void settings(const std::string& text) { std::ofstream(dir_ / "settings/game.json") << text; }
    fs::path dir_;
};

const char* kSettings = R"({"appPackage": "com.test.pkg",
  "storeHosts": {"GOOGLE_PLAY": "gp.test", "APP_STORE": "as.test", "AMAZON": "az.test",
                 "SAMSUNG": "sg.test", "other": "ot.test"},
  "moreAppsLink": "https://gp.test/store/apps/details?id=com.test.other&hl=en",
  "adUnits": {"rewarded": "unit-r"}, "feedbackAddress": "help@test"})";

}  // namespace

TEST_F(StoreLinks, EachStoreKindGivesItsLink) {
    settings(kSettings);
    // A null more means that the more-apps link equals the store link. Of these stores only Google
    // Play uses moreAppsLink. MARKEET(9) is none of the four stores before it and falls back to
    // the "other" host.
    struct Case {
        MARKEET store;
        const char* link;
        const char* more;
    } cases[] = {
        {MARKEET::GOOGLE_PLAY, "http://gp.test/store/apps/details?id=com.test.pkg",
         "https://gp.test/store/apps/details?id=com.test.other&hl=en"},
        {MARKEET::APP_STORE, "itms://as.test/apps/com.test.pkg", nullptr},
        {MARKEET::AMAZON, "http://az.test/gp/mas/dl/android?p=com.test.pkg", nullptr},
        {MARKEET::SAMSUNG,
         "http://sg.test/earth/appquery/appDetail.as?COUNTRY_CODE=PAK&appId=com.test.pkg", nullptr},
        {MARKEET(9), "https://ot.test/store/apps/details?id=com.test.pkg", nullptr},
    };
    for (const Case& c : cases) {
        Global::currentMarkeet = c.store;
        EXPECT_EQ(Global::MarkeetLink(), c.link);
        EXPECT_EQ(Global::MoreappsLink(), c.more ? c.more : c.link);
    }
    EXPECT_EQ(Global::appPackage(), "com.test.pkg");
    EXPECT_EQ(Global::AdUnit("rewarded"), "unit-r");
    EXPECT_EQ(Global::AdUnit("interstitial"), "");  // left out
    // Test units are looked up apart from the live ones: the rewarded unit set under adUnits is
    // not offered as a test unit.
    EXPECT_EQ(Global::TestAdUnit("rewarded"), "");
    EXPECT_EQ(Global::FeedbackAddress(), "help@test");
}

TEST_F(StoreLinks, BrokenSettingsFileIsReportedAndGivesEmptyTexts) {
    // The texts are, in turn, not JSON, a number for a string, no store hosts, and a number as an
    // ad unit. One bad entry empties everything, so appPackage reads as empty even where "x" is
    // given.
    for (const char* text :
         {"{ not json", R"({"appPackage": 5})", R"({"appPackage": "x", "moreAppsLink": "y"})",
          R"({"appPackage": "x", "moreAppsLink": "y", "storeHosts": {"GOOGLE_PLAY": "a",
              "APP_STORE": "b", "AMAZON": "c", "SAMSUNG": "d", "other": "e"},
              "adUnits": {"rewarded": 7}})"}) {
        settings(text);
        Global::ReloadSettings();
        // Counted after the reload and before the first use, because it is the first use that
        // reads the file and logs the report.
        size_t lines = eng::log::lines().size();
        EXPECT_EQ(Global::appPackage(), "") << text;
        ASSERT_EQ(eng::log::lines().size(), lines + 1) << text;
        EXPECT_NE(eng::log::lines().back().find("assets/settings/game.json"), std::string::npos);
        // The failed read is remembered until the next reload. Host and package are empty, which
        // leaves the bare frame of the link.
        EXPECT_EQ(Global::MarkeetLink(), "http:///store/apps/details?id=");  // no second report
        EXPECT_EQ(eng::log::lines().size(), lines + 1);
    }
}

TEST_F(StoreLinks, ShippedSettingsAreComplete) {
    // No reload is needed after changing the root: nothing has read the settings since SetUp
    // dropped them.
    eng::paths::setAssetsRoot(std::string(BRAKENFALL_SOURCE_DIR) + "/assets");
    size_t lines = eng::log::lines().size();
    EXPECT_FALSE(Global::appPackage().empty());
    EXPECT_EQ(eng::log::lines().size(), lines);
    std::string more = Global::MoreappsLink();
    EXPECT_EQ(more.substr(more.size() - 6), "&hl=en");
    // Live units have two banner sizes, while the test units below share a single banner.
    for (const char* unit : {"smallBanner", "largeBanner", "interstitial", "rewarded"})
        EXPECT_FALSE(Global::AdUnit(unit).empty()) << unit;
    for (const char* unit : {"banner", "interstitial", "rewarded"})
        EXPECT_FALSE(Global::TestAdUnit(unit).empty()) << unit;
    EXPECT_NE(Global::FeedbackAddress().find('@'), std::string::npos);
}

TEST(GlobalFlags, ProcessStartValues) {
    // This holds after the StoreLinks tests too, because their TearDown sets the store back to
    // Google Play.
    EXPECT_EQ(Global::currentMarkeet, MARKEET::GOOGLE_PLAY);
    EXPECT_FALSE(Global::isPause);
    EXPECT_FALSE(Global::isGameOver);
    EXPECT_FALSE(Global::isSuccess);
    EXPECT_TRUE(Global::genObjs);
    EXPECT_FALSE(Global::isActionCam);
}
