// The rating popup, clicked as a player would, with the links it opens caught,
// and the local rate prompt's counters.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/platform/links.hpp"
#include "engine/platform/log.hpp"
#include "engine/platform/paths.hpp"
#include "engine/platform/settings.hpp"
#include "engine/services/rate_prompt.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/input_field.hpp"
#include "game/data/Global.hpp"
#include "game/services/StarsPopup.hpp"
#include "tests/engine/ui/ui_test_support.hpp"

namespace fs = std::filesystem;

namespace {

const char* const kPopup = "Canvas/RatingPopup";

class Rating : public uitest::UiWorld {
  protected:
    // Collects the links in the order they were opened, so no browser or mail program starts.
    std::vector<std::string> opened;

    void SetUp() override {
        UiWorld::SetUp();
        dir_ = fs::temp_directory_path() /
               ("bf-rating-" + std::to_string(getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        eng::paths::setDataDirectory(dir_.string());
        eng::paths::setAssetsRoot(BRAKENFALL_SOURCE_DIR "/assets");
        eng::Settings::reload();
        // The numbers are the launches needed, the days needed and today's day number. This is the
        // first launch in an empty directory, so the prompt isn't due.
        eng::RatePrompt::install(std::make_unique<eng::LocalRatePrompt>(3, 2, 1000));
        // The handler holds a pointer to this fixture, so TearDown has to remove it before the
        // fixture is destroyed.
        eng::links::setHandler([this](const std::string& url) { opened.push_back(url); });
        load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
                 "children": [{"template": "templates/services/RatingPopup"}]}]})");
        frames(1);
    }
    void TearDown() override {
        eng::links::setHandler(nullptr);
        // One test points the opener at a missing program, and this setting outlives the scene.
        eng::links::setOpener("xdg-open");
        eng::RatePrompt::install(nullptr);
        UiWorld::TearDown();
        fs::remove_all(dir_);
    }
    static StarsPopup& popup() { return get<StarsPopup>(kPopup); }
    // Clicks at the element's centre on the screen instead of calling its method, so a disabled
    // button behaves as it does for a player.
    static void press(const std::string& rel) { click(centre(std::string(kPopup) + "/" + rel)); }
    // An empty path means the popup itself. An element under a hidden parent counts as hidden.
    static bool shown(const std::string& rel) {
        return object(std::string(kPopup) + (rel.empty() ? "" : "/" + rel)).activeInHierarchy();
    }
    // Each visible "Filled" adds one, from Star_0 to Star_4.
    static int filledStars() {
        int n = 0;
        for (int i = 0; i < 5; ++i) n += shown("Box/Stars/Star_" + std::to_string(i) + "/Filled");
        return n;
    }
    static int rateusdone() { return eng::Settings::getInt("rateusdone"); }
    fs::path dir_;
};

TEST_F(Rating, SendIsOfferedOnlyOnceAStarIsPicked) {
    EXPECT_FALSE(get<eng::ui::Button>("Canvas/RatingPopup/Box/Send").interactable);
    EXPECT_EQ(filledStars(), 0);
    // Send is still disabled, so the press must neither close the popup nor open a link.
    press("Box/Send");
    EXPECT_TRUE(shown(""));
    EXPECT_TRUE(opened.empty());
    // Star names start at zero, so Star_1 is the second star and fills two.
    press("Box/Stars/Star_1");
    EXPECT_TRUE(get<eng::ui::Button>("Canvas/RatingPopup/Box/Send").interactable);
    EXPECT_EQ(filledStars(), 2);
}

TEST_F(Rating, AHighRatingOpensTheStoreAndALowOneTheFeedbackPanel) {
    press("Box/Stars/Star_2");  // 3 of 5 with the store from the fourth star
    EXPECT_TRUE(shown("Box/Feedback"));
    EXPECT_FALSE(shown("Box/Store"));
    press("Box/Send");  // nothing to send yet: the text panel opens instead
    EXPECT_TRUE(shown("Box/FeedbackPanel"));
    EXPECT_TRUE(opened.empty());
    // Going to the text panel doesn't finish the rating; the flag is set once a link has opened.
    EXPECT_EQ(rateusdone(), 0);
    press("Box/FeedbackPanel/Back");

    press("Box/Stars/Star_3");
    EXPECT_EQ(filledStars(), 4);
    EXPECT_TRUE(shown("Box/Store"));
    EXPECT_FALSE(shown("Box/Feedback"));
    press("Box/Send");
    EXPECT_EQ(opened, std::vector<std::string>{Global::MarkeetLink()});
    EXPECT_EQ(rateusdone(), 1);
    EXPECT_FALSE(shown(""));
    // Rating through this popup also silences the separate rate prompt, so the player isn't asked
    // twice.
    EXPECT_TRUE(eng::RatePrompt::get().willNeverShow());
}

TEST_F(Rating, TheFeedbackMailCarriesTheEscapedSubjectAndBody) {
    // Escapes are written per byte with lower-case hex digits: a space becomes %20, and the two
    // UTF-8 bytes of the accented letter become %c3%a9. Letters and digits stay as they are.
    const std::pair<const char*, const char*> escapes[] = {
        {"Nice game, 10/10", "Nice%20game%2c%2010%2f10"},
        {"", ""},
        {"a+b & c?", "a%2bb%20%26%20c%3f"},
        {"caf\xc3\xa9\n", "caf%c3%a9%0a"},
    };
    for (auto [text, escaped] : escapes) EXPECT_EQ(StarsPopup::MyEscapeURL(text), escaped) << text;

    // The limit is compared with the star's number from zero: the top star gives 4, which is below
    // 5. The mail's subject counts from one and so says 5.
    popup().minimumNumberForRate = 5;  // every star asks for feedback
    press("Box/Stars/Star_4");
    press("Box/Feedback/Write");
    get<eng::ui::InputField>("Canvas/RatingPopup/Box/FeedbackPanel/Input").SetText("Nice game, 10/10");
    press("Box/FeedbackPanel/SendMail");
    EXPECT_EQ(opened, std::vector<std::string>{"mailto:" + Global::FeedbackAddress() +
                                               "?subject=Brakenfall%20Rating%205"
                                               "&body=Nice%20game%2c%2010%2f10"});
    EXPECT_EQ(rateusdone(), 1);
    EXPECT_FALSE(shown(""));
}

TEST_F(Rating, NothingCountsAsDoneWhenTheLinkDoesNotOpen) {
    // The handler has to go first, since it would catch the link before the opener is tried.
    eng::links::setHandler(nullptr);
    eng::links::setOpener("/nonexistent/opener");
    press("Box/Stars/Star_4");
    press("Box/Send");
    EXPECT_EQ(rateusdone(), 0);

    // Makes the popup active for the second half whether or not the press on Send closed it.
    eng::GameObject& root = object(kPopup);
    root.setActive(true);
    popup().minimumNumberForRate = 5;
    press("Box/Stars/Star_0");
    press("Box/Feedback/Write");
    get<eng::ui::InputField>("Canvas/RatingPopup/Box/FeedbackPanel/Input").SetText("kept");
    press("Box/FeedbackPanel/SendMail");
    EXPECT_EQ(rateusdone(), 0);
    EXPECT_TRUE(shown("Box/FeedbackPanel"));  // the text is not lost
}

TEST_F(Rating, NeverStopsBothPromptsAndNotNowOnlyCloses) {
    int closed = 0;
    eng::RatePrompt::get().opened([&] { ++closed; });
    press("Box/NotNow");
    EXPECT_FALSE(shown(""));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(rateusdone(), 0);
    EXPECT_FALSE(eng::RatePrompt::get().willNeverShow());

    // NotNow left the popup inactive, and an inactive button can't be pressed.
    object(kPopup).setActive(true);
    press("Box/Never");
    EXPECT_FALSE(shown(""));
    EXPECT_EQ(closed, 1);  // the callback ran once and was forgotten
    EXPECT_EQ(rateusdone(), 1);
    EXPECT_TRUE(eng::RatePrompt::get().willNeverShow());
}

TEST_F(Rating, StarsWithoutANumberInRangeAreIgnored) {
    press("Box/Stars/Star_1");
    // These cover a missing number, text in place of a number, values above and below the range 0
    // to 4, and one too large for an int. The earlier choice of 1 has to survive them all.
    for (const char* name : {"Star", "Star_", "Star_x", "Star_7", "Star_-1", "Star_99999999999"}) {
        eng::GameObject star(name);
        size_t lines = eng::log::lines().size();
        popup().StarClicked(star);
        EXPECT_EQ(popup().starNUmber, 1) << name;
        // Exactly one new log entry per bad name, and it has to contain that name.
        ASSERT_EQ(eng::log::lines().size(), lines + 1) << name;
        EXPECT_NE(eng::log::lines().back().find(name), std::string::npos);
    }
    // The number is read from between the underscores, so the words around it don't matter.
    eng::GameObject second("Big_4_b");
    popup().StarClicked(second);
    EXPECT_EQ(popup().starNUmber, 4);
}

TEST(LocalRatePrompt, CountsLaunchesAndDaysAndStopsForGood) {
    fs::path dir = fs::temp_directory_path() / ("bf-rateprompt-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    eng::paths::setDataDirectory(dir.string());
    eng::Settings::reload();
    struct Launch {
        int day;
        bool due;
    };
    // Due from the third launch, two days after the first.
    const Launch launches[] = {{100, false}, {101, false}, {101, false}, {102, true}};
    for (const Launch& l : launches) {
        // Constructing a prompt counts as a launch, and the counters persist between objects
        // through the settings.
        eng::LocalRatePrompt p(3, 2, l.day);
        EXPECT_EQ(p.isDue(), l.due) << l.day;
    }
    eng::LocalRatePrompt(3, 2, 103).neverShow();
    // This is the sixth launch, four days after the first, so it would be due if neverShow had not
    // been stored.
    EXPECT_FALSE(eng::LocalRatePrompt(3, 2, 104).isDue());
    // Launches go on counting after the stop: four in the loop and three since make 7.
    EXPECT_EQ(eng::LocalRatePrompt(3, 2, 105).launches(), 7);
    fs::remove_all(dir);
}

}  // namespace
