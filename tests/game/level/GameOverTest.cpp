// The outcome screen on the game's own "GameOver" scene: what a completion
// pays, unlocks and saves, that a level is paid once whatever goes wrong, the
// double reward, and the navigation buttons while the next scene loads.
#include <filesystem>
#include <functional>

#include "LevelFixture.hpp"
#include "engine/platform/log.hpp"
#include "engine/ui/button.hpp"
#include "game/data/SaveLoadManager.hpp"
#include "game/data/SettingsKeys.hpp"
#include "game/data/SingltonClass.hpp"
#include "game/level/GameOver.hpp"
#include "game/level/LevelHelpers.hpp"
#include "game/services/AdsManager.hpp"

namespace {

class Outcome : public LevelWorld {
  protected:
    void SetUp() override {
        LevelWorld::SetUp();
        // The progress holder comes from the first screen and outlives the rest.
        load(R"({"objects": [{"name": "SingltonClass", "components": [{"type": "SingltonClass"}]}]})");
    }
    // Opens the outcome screen; `beforeStart` runs once its objects exist but
    // before it took the hand-over.
    GameOver* open(const std::function<void()>& beforeStart = {}) {
        std::string err;
        EXPECT_TRUE(eng::SceneManager::loadNow("GameOver", &err)) << err;
        if (beforeStart) beforeStart();
        frames(1);
        return GameOver::Instance.get();
    }
    GameData& data() { return SingltonClass::Instance->data; }
    // The progress record the next start finds on disk.
    static GameData saved() { return SaveLoadManager::ReadFile(SaveLoadManager::SavePath()); }
    static bool active(const std::string& path) {
        eng::GameObject* g = at(path);
        return g && g->activeInHierarchy();
    }
    static std::string text(const std::string& path) { return level::text(at(path)); }
    // A completion of `n` with the shot score handed over by the level.
    void completed(int n, int score) {
        RunValues::CurrentLevel = n;
        RunValues::Score = score;
        RunValues::leveldone = true;
    }
    void withUnlocked(int unlocked) {
        open();  // a first screen with nothing to show creates the record
        data().levelsUnlocked = unlocked;
    }
};

// Every ad call is recorded; the double reward is delivered by hand, as the
// advertising manager does 2 seconds after the reward was earned.
constexpr const char* kAds = R"({"objects": [{"name": "Ads", "components": [{"type": "AdsManager"}]}]})";

}  // namespace

TEST_F(Outcome, ACompletionPaysUnlocksOnceAndSaves) {
    struct Case {
        int level, unlocked, score;
        int cash, unlockedAfter;
        bool next, campaignEnd;
    } cases[] = {
        {5, 5, 230, 330, 6, true, false},   // the highest level opens the next one
        {3, 6, 0, 100, 6, true, false},     // a replay pays but unlocks nothing
        {4, 6, 50, 150, 6, true, false},
        {30, 30, 0, 100, 30, false, true},  // the campaign ends at 30
        {7, 7, 0, 100, 8, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        withUnlocked(c.unlocked);
        int balance = data().balance, diamonds = data().Diamonds;
        completed(c.level, c.score);
        GameOver* go = open();
        frames(30);  // the count-up has ended
        EXPECT_EQ(data().balance, balance + c.cash);
        EXPECT_EQ(data().Diamonds, diamonds + 2);
        EXPECT_EQ(data().levelsUnlocked, c.unlockedAfter);
        EXPECT_EQ(saved().balance, data().balance);
        EXPECT_EQ(saved().levelsUnlocked, c.unlockedAfter);
        EXPECT_EQ(go->paidCash(), c.cash);
        EXPECT_EQ(text("Canvas/LevelComplete/Box/Rewards/Cash"), std::to_string(c.cash));
        EXPECT_EQ(text("Canvas/LevelComplete/Box/Rewards/Diamonds"), "2");
        EXPECT_TRUE(active("Canvas/LevelComplete"));
        EXPECT_FALSE(active("Canvas/LevelFailed"));
        EXPECT_EQ(active("Canvas/LevelComplete/Box/Next"), c.next);
        EXPECT_EQ(active("Canvas/LevelComplete/Box/CampaignComplete"), c.campaignEnd);
        EXPECT_FALSE(RunValues::leveldone);
    }
}

TEST_F(Outcome, AFailedSaveStillPaysOnceAndSaysSo) {
    withUnlocked(2);
    int balance = data().balance;
    completed(2, 40);
    open([] {
        // A directory where the save file goes: the write cannot replace it.
        std::filesystem::remove(SaveLoadManager::SavePath());
        std::filesystem::create_directory(SaveLoadManager::SavePath());
    });
    EXPECT_EQ(data().balance, balance + 140);
    EXPECT_TRUE(active("Canvas/LevelComplete"));
    EXPECT_TRUE(active("Canvas/LevelComplete/Box/SaveFailed"));
    EXPECT_TRUE(eng::log::contains("GameOver: the level reward could not be saved"));
    // The hand-over was taken before the save: the next screen pays nothing.
    std::filesystem::remove_all(SaveLoadManager::SavePath());
    open();
    EXPECT_EQ(data().balance, balance + 140);
    EXPECT_FALSE(active("Canvas/LevelComplete"));
    EXPECT_FALSE(active("Canvas/LevelFailed"));
}

TEST_F(Outcome, EachScreenShowsOnlyTheOutcomeHandedToIt) {
    withUnlocked(3);
    int balance = data().balance;
    // A win; a replay of the level that is lost shows the loss only.
    completed(3, 0);
    open();
    EXPECT_EQ(data().balance, balance + 100);
    RunValues::failMessage = "You are dead ! Try again ?";
    RunValues::levelfail = true;
    open();
    EXPECT_TRUE(active("Canvas/LevelFailed"));
    EXPECT_FALSE(active("Canvas/LevelComplete"));
    EXPECT_EQ(text("Canvas/LevelFailed/Box/Reason"), "You are dead ! Try again ?");
    EXPECT_FALSE(active("Canvas/LevelComplete/Box/Next"));
    EXPECT_EQ(data().balance, balance + 100);
    // One shot that killed the last target and a civilian: the completion wins, once.
    completed(3, 0);
    RunValues::levelfail = true;
    open();
    EXPECT_TRUE(active("Canvas/LevelComplete"));
    EXPECT_FALSE(active("Canvas/LevelFailed"));
    EXPECT_FALSE(RunValues::leveldone || RunValues::levelfail);
    EXPECT_EQ(data().balance, balance + 200);
}

TEST_F(Outcome, TheDoubleRewardPaysWhatTheAdvertisementWasFor) {
    load(kAds);
    eng::dontDestroyOnLoad(*at("Ads"));  // as the real one outlives every screen
    AdsManager::instance = comp<AdsManager>("Ads");
    withUnlocked(1);
    int balance = data().balance, diamonds = data().Diamonds;

    // A screen without a completion has nothing to double.
    GameOver* go = open();
    go->ShowAdForDoubleReward();
    go->DoubleReward();
    EXPECT_EQ(data().balance, balance);

    completed(1, 60);
    go = open();
    go->DoubleReward();  // no advertisement was asked for
    EXPECT_EQ(data().balance, balance + 160);
    auto* button = comp<eng::ui::Button>("Canvas/LevelComplete/Box/DoubleReward");
    go->ShowAdForDoubleReward();
    EXPECT_EQ(AdsManager::instance->currentAdCall, AdCalling::doubleReward);
    EXPECT_FALSE(button->interactable);  // a second advertisement cannot start meanwhile
    go->DoubleReward();
    go->DoubleReward();
    go->ShowAdForDoubleReward();
    go->DoubleReward();
    frames(30);
    EXPECT_EQ(data().balance, balance + 320);
    EXPECT_EQ(data().Diamonds, diamonds + 4);
    EXPECT_EQ(saved().balance, balance + 320);
    EXPECT_EQ(text("Canvas/LevelComplete/Box/Rewards/Cash"), "320");
    EXPECT_EQ(text("Canvas/LevelComplete/Box/Rewards/Diamonds"), "4");

    // The player leaves while the advertisement's reward is on its way: the
    // advertising manager credits it; a delivery to the next screen, which
    // asked for nothing, pays nothing more.
    completed(1, 0);
    go = open();
    go->ShowAdForDoubleReward();
    RunValues::levelfail = true;
    go = open();
    go->DoubleReward();
    EXPECT_EQ(data().balance, balance + 320 + 100);
    AdsManager::instance = nullptr;
}

TEST_F(Outcome, NavigationSwitchesOnceAndNeverToALockedLevel) {
    withUnlocked(3);
    completed(2, 0);
    GameOver* go = open();
    go->NextLevel();
    go->NextLevel();
    frames(1);
    go->NextLevel();
    EXPECT_EQ(RunValues::CurrentLevel, 3);
    EXPECT_TRUE(active("Canvas/Loading"));
    go->Restart();
    go->mainmenu();
    frames(3);
    EXPECT_EQ(eng::SceneManager::activeSceneName(), "GameplayScene");
    EXPECT_EQ(RunValues::CurrentLevel, 3);

    // Level 5 is not unlocked after failing level 4.
    RunValues::CurrentLevel = 4;
    RunValues::levelfail = true;
    go = open();
    data().levelsUnlocked = 4;
    go->NextLevel();
    frames(3);
    EXPECT_EQ(RunValues::CurrentLevel, 4);
    EXPECT_EQ(eng::SceneManager::activeSceneName(), "GameOver");
}

TEST_F(Outcome, RatingAndCrossPromotionOffersFollowTheLevelNumber) {
    struct Case {
        int level;
        bool rated, installed, failed;
        bool rateus, sharkAd;
    } cases[] = {
        {4, false, false, false, true, false}, {8, false, false, true, true, false},
        {8, true, false, false, false, false}, {3, false, false, false, false, true},
        {6, false, true, false, false, false}, {12, false, false, true, true, true},
        {5, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        eng::Settings::setInt(SettingsKeys::rateusdone, c.rated ? 1 : 0);
        eng::Settings::setInt(SettingsKeys::installSharkGame, c.installed ? 1 : 0);
        RunValues::CurrentLevel = c.level;
        (c.failed ? RunValues::levelfail : RunValues::leveldone) = true;
        open();
        EXPECT_EQ(active("Canvas/RateUs"), c.rateus);
        EXPECT_EQ(active("Canvas/SharkGameAd"), c.sharkAd);
    }
    RunValues::modeType = ModeType::Survival;
    RunValues::CurrentLevel = 12;
    open();
    EXPECT_FALSE(active("Canvas/RateUs"));
    EXPECT_FALSE(active("Canvas/SharkGameAd"));
}
