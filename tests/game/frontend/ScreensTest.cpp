// The terms screen, the main menu and the level screen on their real scenes.
#include "engine/platform/log.hpp"
#include "engine/render/quality_settings.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "game/data/RunValues.hpp"
#include "game/data/SaveLoadManager.hpp"
#include "game/data/SceneNames.hpp"
#include "game/data/SettingsKeys.hpp"
#include "game/frontend/LevelSelection.hpp"
#include "game/frontend/MainMenu.hpp"
#include "game/frontend/termandcondition.hpp"
#include "game/services/AdsManager.hpp"
#include "tests/game/frontend/FrontendFixture.hpp"

namespace {

class Screens : public FrontendFixture {};

// Reads the picture from the open level screen and dereferences it unchecked, so it may only be
// called while that scene is loaded.
std::string preview() {
    auto* img =
        eng::Engine::get().findPath("Canvas/Preview/Picture")->getComponent<eng::ui::Image>();
    return img->sprite.path();
}

}  // namespace

TEST_F(Screens, AcceptingTheTermsAsksForTheBannersThenOpensTheMenu) {
    open("Terms");
    EXPECT_FALSE(active("Canvas/Policy/Box/Accept"));
    // The accept button appears after about two seconds; the extra 0.05 leaves room for whole
    // frames and rounding.
    run(2.05f);
    ASSERT_TRUE(active("Canvas/Policy/Box/Accept"));
    comp<termandcondition>("Canvas")->Accepted();
    comp<termandcondition>("Canvas")->Accepted();  // a second press starts nothing more
    AdsManager& ads = *AdsManager::instance;
    // Stops just short of two seconds after the press, and the next 0.1 crosses that mark, so the
    // two checks close in on the delay from both sides. A value of 0 means that no banner has been
    // requested.
    run(1.95f);
    EXPECT_EQ(ads.smallBanner, 0);
    run(0.1f);
    int small = ads.smallBanner;
    EXPECT_NE(small, 0);
    EXPECT_EQ(ads.largeBanner, 0);
    // About 3.05 seconds after the press: the large banner follows the small one by a second,
    // while the terms scene is still open.
    run(1.0f);
    EXPECT_NE(ads.largeBanner, 0);
    EXPECT_EQ(ads.smallBanner, small);  // requested once
    EXPECT_EQ(eng::SceneManager::activeSceneName(), "Terms");
    // Brings the total to about 5.05 seconds, by which time the menu must have replaced the terms
    // scene.
    run(2.0f);
    EXPECT_EQ(eng::SceneManager::activeSceneName(), "Mainmenu");
    EXPECT_EQ(eng::Settings::getInt(SettingsKeys::termsAccepted), 1);
}

TEST_F(Screens, OneInterstitialRequestPerProcess) {
    // The flag is static and may carry a value from an earlier test, so it is set before the scene
    // opens.
    termandcondition::firstLaunch = false;
    open("Terms");
    open(SceneNames::Mainmenu);
    run(1.1f);
    int first = AdsManager::instance->interstitialAd;
    EXPECT_NE(first, 0);
    // Leaving and returning loads the menu a second time, giving it the chance to ask again. An
    // unchanged non-zero value shows that it did not.
    open(SceneNames::ModeSelection);
    open(SceneNames::MainMenu);
    run(1.1f);
    EXPECT_EQ(AdsManager::instance->interstitialAd, first);
}

TEST_F(Screens, GraphicsChoicesAndAStraySoundValue) {
    // Stored before the menu opens, because the menu sets its sound icons from the stored value
    // when it starts.
    eng::Settings::setInt(SettingsKeys::sound, 7);
    open(SceneNames::Mainmenu);
    EXPECT_TRUE(active("Canvas/Corner/SoundOff"));  // anything but 1 is sound on
    EXPECT_FALSE(active("Canvas/Corner/SoundOn"));
    MainMenu& menu = *comp<MainMenu>("Canvas");
    // Level 2 is the result of neither valid choice. The rejected choices 0 and 3 come first and
    // must leave it at 2 with nothing stored; then choice 1 gives level 1 and choice 2 gives level
    // 3.
    eng::QualitySettings::setQualityLevel(2);
    struct Case {
        int choice, level;
        bool stored;
    } cases[] = {{0, 2, false}, {3, 2, false}, {1, 1, true}, {2, 3, true}};
    for (const Case& c : cases) {
        // Without this a key stored by one choice would still be there when the next is checked.
        eng::Settings::deleteKey(SettingsKeys::graphicsQuality);
        menu.SetGraphics(c.choice);
        EXPECT_EQ(eng::QualitySettings::qualityLevel(), c.level) << "choice " << c.choice;
        EXPECT_EQ(eng::Settings::hasKey(SettingsKeys::graphicsQuality), c.stored)
            << "choice " << c.choice;
    }
    // The stored choice holds on the next visit.
    eng::QualitySettings::setQualityLevel(eng::QualitySettings::kDefaultLevel);
    eng::Settings::setInt(SettingsKeys::graphicsQuality, 1);
    open(SceneNames::MainMenu);
    EXPECT_EQ(eng::QualitySettings::qualityLevel(), 1);
    // The quality level belongs to the process, not to the scene, so it is restored for later
    // tests.
    eng::QualitySettings::setQualityLevel(eng::QualitySettings::kDefaultLevel);
}

TEST_F(Screens, TheLevelScreenOffersUnlockedLevelsThatExist) {
    open(SceneNames::Mainmenu);
    // Levels 1 and 2 show pictures 0 and 1, one below their number, while level 30 shows picture
    // 3. The highest unlocked level is the one preselected.
    struct Case {
        int unlocked, preselected;
        std::string picture;
    } cases[] = {{1, 1, "pictures/frontend/level_0.png"},
                 {2, 2, "pictures/frontend/level_1.png"},
                 {30, 30, "pictures/frontend/level_3.png"}};
    for (const Case& c : cases) {
        // Changed in the live record before the screen opens, as the screen works out its buttons
        // and preselection on opening.
        data().levelsUnlocked = c.unlocked;
        open(SceneNames::LevelSelection);
        EXPECT_EQ(RunValues::CurrentLevel, c.preselected) << c.unlocked;
        EXPECT_EQ(preview(), c.picture) << c.unlocked;
        EXPECT_TRUE(active("Canvas/Grid/Level" + std::to_string(c.preselected) + "/Highlight"));
        for (int n = 1; n <= 30; ++n) {
            auto* b = comp<eng::ui::Button>("Canvas/Grid/Level" + std::to_string(n));
            // Checks both sides of the limit: with 2 unlocked, buttons 1 and 2 respond and 3 to 30
            // do not.
            EXPECT_EQ(b->interactable, n <= c.preselected) << n;
        }
    }
    EXPECT_FALSE(active("Canvas/Grid/Level30/Soon"));  // all thirty are made
    EXPECT_FALSE(active("Canvas/Grid/Level3/Lock"));

    // Levels outside the playable ones are not chosen, nor played, by any call.
    data().levelsUnlocked = 2;
    open(SceneNames::LevelSelection);
    LevelSelection& screen = *comp<LevelSelection>("Canvas");
    EXPECT_TRUE(active("Canvas/Grid/Level3/Lock"));
    // Below the range, the first locked level, past the last level, and negative. Each call must
    // leave the preselected 2 in place.
    for (int n : {0, 3, 31, -5}) {
        screen.PlayLevel(n);
        EXPECT_EQ(RunValues::CurrentLevel, 2) << n;
    }
    // Sets the level behind the screen's back, without PlayLevel, so PlayGame has to check it
    // again itself.
    RunValues::CurrentLevel = 3;
    screen.PlayGame();
    // A scene switch asked for by PlayGame may only happen during a frame; without this one the
    // check below could pass too early.
    eng::Engine::get().frame(1.0f / 60);
    EXPECT_EQ(eng::SceneManager::activeSceneName(), "LevelSelection");
    RunValues::CurrentLevel = 1;
}

TEST_F(Screens, ARecordBeyondTheLevelsIsShownWithinThem) {
    GameData saved;
    saved.levelsUnlocked = 500;
    // The oversized count has to be on disk before the main menu opens, since that scene brings
    // the holder which loads it for the level screen.
    SaveLoadManager::SaveData(saved);
    open(SceneNames::Mainmenu);
    open(SceneNames::LevelSelection);
    // The 500 is limited to the thirty levels on the screen, so the last one is preselected and no
    // button outside the grid is looked for.
    EXPECT_EQ(RunValues::CurrentLevel, 30);
    EXPECT_TRUE(
        eng::log::contains("LevelSelection: the record unlocks 500 levels, the screen has 30"));
    RunValues::CurrentLevel = 1;
}
