// The level controller's choices where the scene runs out: levels and waves
// past the configured ones, a civilian kill without the event holder, and the
// survival record across runs.
#include "LevelFixture.hpp"
#include "engine/assets/template_ref.hpp"
#include "engine/platform/log.hpp"
#include "engine/ui/text.hpp"
#include "game/combat/ScoreManager.hpp"
#include "game/data/SaveLoadManager.hpp"
#include "game/data/SingltonClass.hpp"
#include "game/level/CampaignLevel.hpp"
#include "game/level/GamePlay.hpp"
#include "game/level/LevelCalls.hpp"
#include "game/level/LevelHelpers.hpp"
#include "game/level/TimerScript.hpp"

namespace {

// One campaign level with a single target, one without any.
constexpr const char* kLevel = R"({"objects": [
  {"name": "SingltonClass", "components": [{"type": "SingltonClass"}]},
  {"name": "Player", "tag": "Player"},
  {"name": "Controls", "active": false},
  {"name": "Soldier"},
  {"name": "Timer", "active": false, "components": [{"type": "TimerScript", "timerText": "Timer/Text:Text"}],
   "children": [{"name": "Text", "components": [{"type": "Text"}]}]},
  {"name": "Record", "active": false, "children": [
     {"name": "Yours", "components": [{"type": "Text"}]}, {"name": "Best", "components": [{"type": "Text"}]}]},
  {"name": "Level1", "components": [{"type": "CampaignLevel", "number": 1,
     "setup": {"targets": [{"targetName": "Soldier", "targetCount": 1}]}}]},
  {"name": "Level2", "components": [{"type": "CampaignLevel", "number": 2}]},
  {"name": "Controller", "components": [{"type": "GamePlay", "player": "Player", "cfPanel": "Controls",
     "uiContainer": {"timerPanel": "Timer", "survivalRecordPanel": "Record",
                     "yourSurvivalTimeText": "Record/Yours", "survivalRecordText": "Record/Best"}}]}]})";

// Direct start of level 2 with the first gun of the list; the score pop-up.
constexpr const char* kDirect = R"({"objects": [
  {"name": "ScoreManager", "components": [{"type": "ScoreManager"}]},
  {"name": "Player", "tag": "Player", "children": [{"name": "Hands"}]},
  {"name": "PopUp", "active": false, "children": [{"name": "Text", "components": [{"type": "Text"}]}]},
  {"name": "Controller", "components": [{"type": "GamePlay", "player": "Player", "testing": true,
     "debuglevel": 2, "gunlist": ["templates/soldiers/Guard", "templates/soldiers/Officer"],
     "parent": "Player/Hands", "uiContainer": {"gotScorePopUp": "PopUp"}}]}]})";

// The tests share one pattern: set RunValues, load an inline JSON scene, find the controller by
// its object name, then call it directly and read back the fields, texts, log or save file it
// changed. RunValues is static and the controller reads it while its scene loads, so mode and
// level number have to be written before the load.
class Level : public LevelWorld {
  protected:
    // Loads the small scene and brings the controller to the point where play has begun. The mode
    // and level come from RunValues, so a caller that wants anything but their current values sets
    // them first. Calling it again within a test gives a fresh run, and the earlier pointer should
    // then be replaced by the returned one.
    GamePlay* start() {
        load(kLevel);
        frames(1);
        GamePlay* gp = comp<GamePlay>("Controller");
        eng::Time::setTimeScale(1);  // past the briefing
        gp->IsPause = false;
        gp->StartLevel();
        return gp;
    }
    // The outcome screen took the hand-over and shows this dialog.
    static bool outcomeShows(const std::string& dialog) {
        // The dialog paths exist in the outcome scene, so this makes sense after endsWithin6s()
        // has let that scene load. Both flags must be down as well: a visible dialog with a flag
        // still raised would mean the result could be taken a second time.
        eng::GameObject* g = at(dialog);
        return g && g->activeInHierarchy() && !RunValues::leveldone && !RunValues::levelfail;
    }
    // Runs 6 seconds and tells whether the level asked for the outcome screen.
    bool endsWithin6s() {
        // A frame is 0.05 s here, so 120 frames make 6 s. The wait covers the delay between the
        // end of a level and the scene switch.
        frames(120);
        return eng::SceneManager::activeSceneName() == "GameOver";
    }
};

}  // namespace

TEST_F(Level, ALevelPastTheConfiguredOnesSaysSoAndNeverCompletes) {
    // The scene configures levels 1 and 2, so 3 is the first number past the end.
    RunValues::CurrentLevel = 3;
    GamePlay* gp = start();
    EXPECT_TRUE(eng::log::contains("campaign level 3 is not set up in this scene (2 levels are)"));
    EXPECT_EQ(gp->currentLevel(), nullptr);
    // With no current level there is no target list to count down. The kill must neither crash nor
    // be taken for the last target, as an empty list would be in level 2.
    gp->EnemyKilled(*at("Soldier"));
    EXPECT_FALSE(endsWithin6s());
    EXPECT_FALSE(RunValues::leveldone);
}

TEST_F(Level, ALevelWithoutTargetsCompletesOnItsFirstKill) {
    // Level 2 has no setup block and therefore no targets, but unlike level 3 it does exist.
    // Nothing is left to kill after the first report, so that report ends the level.
    RunValues::CurrentLevel = 2;
    GamePlay* gp = start();
    gp->EnemyKilled(*at("Soldier"));
    EXPECT_TRUE(endsWithin6s());
    EXPECT_TRUE(outcomeShows("Canvas/LevelComplete"));
}

TEST_F(Level, ACivilianKillFailsTheLevelEvenWithoutTheEventHolder) {
    // The scene contains no event holder object, so the failure has to travel through the
    // controller alone.
    GamePlay* gp = start();
    gp->CivilianKilled();
    // The message is there as soon as the call returns, before the outcome scene loads and needs
    // it.
    EXPECT_EQ(RunValues::failMessage, "Civilian has been killed");
    EXPECT_TRUE(endsWithin6s());
    EXPECT_TRUE(outcomeShows("Canvas/LevelFailed"));
}

TEST_F(Level, AFailureMessageWrittenIntoTheFieldReachesTheOutcomeScreen) {
    // The player's death and the escape zone write the field itself.
    GamePlay* gp = start();
    gp->failMessage = "You are dead ! Try again ?";
    // ModeGameOver() and gameover() are separate ways to end a level, and both must carry the
    // field over to RunValues. The test takes one message through each.
    gp->ModeGameOver();
    EXPECT_EQ(RunValues::failMessage, "You are dead ! Try again ?");
    EXPECT_TRUE(RunValues::levelfail);
    gp = start();
    // A new run starts with an empty message; otherwise the text of the previous failure could
    // show up on a later screen.
    EXPECT_EQ(RunValues::failMessage, "");
    gp->failMessage = "Target Escaped";
    gp->gameover();
    EXPECT_EQ(RunValues::failMessage, "Target Escaped");
}

TEST_F(Level, ThePartsReachTheRunningLevelThroughItsCallsAndNothingOutsideIt) {
    GamePlay* gp = start();
    // The cast converts the controller to its LevelCalls base first, so the comparison is between
    // two pointers of the same type.
    ASSERT_EQ(LevelCalls::current(), static_cast<LevelCalls*>(gp));
    // The scene file has the controls inactive, so starting the level is what showed them.
    // Asserting it here makes the later check prove a real change.
    ASSERT_TRUE(at("Controls")->activeSelf());
    LevelCalls::current()->PlayerDied();
    EXPECT_FALSE(at("Controls")->activeSelf());  // the touch controls go at once
    EXPECT_EQ(gp->failMessage, "You are dead ! Try again ?");
    EXPECT_EQ(RunValues::failMessage, "You are dead ! Try again ?");
    // Destroying the controller must also withdraw it from LevelCalls; otherwise current() would
    // hand out a dangling pointer.
    eng::Engine::get().clearScene(true);
    EXPECT_EQ(LevelCalls::current(), nullptr);
}

TEST_F(Level, SurvivalKeepsTheBestTimeAndSavesIt) {
    RunValues::modeType = ModeType::Survival;
    GamePlay* gp = start();
    ASSERT_TRUE(SingltonClass::Instance);
    GameData& data = SingltonClass::Instance->data;
    // The starting record of 100 s is what the first two runs display as 00:01:40.
    data.survivalRecord = 100;
    auto* timer = comp<TimerScript>("Timer");
    struct Run {
        int seconds;
        float best;
        const char* bestShown;  // the best time before this run
    } runs[] = {{30, 100, "00:01:40"}, {130, 130, "00:01:40"}, {90, 130, "00:02:10"}};
    // The three runs go through one controller. 30 s leaves the record at 100; 130 s beats it, yet
    // the panel still shows the old 00:01:40; 90 s then leaves 130 in place and shows it as
    // 00:02:10.
    for (const Run& r : runs) {
        timer->timer = r.seconds;
        // The label deliberately disagrees with the seconds, which shows that the panel copies the
        // timer's text instead of formatting the number again.
        timer->timerText->text = "shown " + std::to_string(r.seconds);
        gp->ModeGameOver();
        EXPECT_FLOAT_EQ(gp->survivalRecord, float(r.seconds));
        EXPECT_FLOAT_EQ(data.survivalRecord, r.best);
        // Reading the file back separates a saved record from one changed in memory alone.
        EXPECT_FLOAT_EQ(SaveLoadManager::ReadFile(SaveLoadManager::SavePath()).survivalRecord,
                        r.best);
        EXPECT_EQ(level::text(at("Record/Best")), r.bestShown);
        EXPECT_EQ(level::text(at("Record/Yours")), "shown " + std::to_string(r.seconds));
        // Revive resumes the run so that the next pass can end it again.
        gp->Revive();
    }
}

TEST_F(Level, EachLevelFileFillsTheEntryOfItsNumber) {
    // Out of order, a gap at 2, a second claim on 1 and a number that is no level.
    load(R"({"objects": [
      {"name": "Three", "active": false, "children": [{"name": "Start", "position": [5, 0, 0]}],
       "components": [{"type": "CampaignLevel", "number": 3,
         "setup": {"Playerpos": "Three/Start", "targets": [{"targetName": "X", "targetCount": 2}]}}]},
      {"name": "One", "components": [{"type": "CampaignLevel", "number": 1}]},
      {"name": "OneAgain", "components": [{"type": "CampaignLevel", "number": 1}]},
      {"name": "Zero", "components": [{"type": "CampaignLevel"}]},
      {"name": "Player", "tag": "Player"},
      {"name": "Controller", "components": [{"type": "GamePlay", "player": "Player"}]}]})");
    GamePlay* gp = comp<GamePlay>("Controller");
    // The list reaches as far as the highest valid number, and level n sits at index n - 1. Levels
    // 1 and 3 thus give three entries, with an empty one at index 1.
    ASSERT_EQ(gp->level.size(), 3u);
    EXPECT_EQ(gp->level[0].LevelsObject.get(), at("One"));
    EXPECT_FALSE(gp->level[1].LevelsObject);
    // Its object is inactive in the scene, which must not keep it from being registered.
    EXPECT_EQ(gp->level[2].LevelsObject.get(), at("Three"));
    EXPECT_TRUE(
        eng::log::contains("test: OneAgain:CampaignLevel: level 1 is already One; left out"));
    EXPECT_TRUE(
        eng::log::contains("test: Zero:CampaignLevel: campaign level number 0 is not a level"));

    RunValues::CurrentLevel = 2;
    load(R"({"objects": [
      {"name": "One", "components": [{"type": "CampaignLevel", "number": 1}]},
      {"name": "Three", "components": [{"type": "CampaignLevel", "number": 3}]},
      {"name": "Controller", "components": [{"type": "GamePlay"}]}]})");
    // The count in the message is of the entries that are filled, 2, not of the list's length,
    // which is 3 because of the gap.
    EXPECT_TRUE(eng::log::contains("campaign level 2 is not set up in this scene (2 levels are)"));
    EXPECT_EQ(comp<GamePlay>("Controller")->currentLevel(), nullptr);
}

TEST_F(Level, PlayingALevelCountsDownACopyOfItsFile) {
    RunValues::CurrentLevel = 3;
    load(R"({"objects": [
      {"name": "Levels", "position": [0, 0, 100],
       "children": [{"template": "levels/Level3", "name": "Level3"}]},
      {"name": "Player", "tag": "Player"},
      {"name": "Controller", "components": [{"type": "GamePlay", "player": "Player"}]}]})");
    GamePlay* gp = comp<GamePlay>("Controller");
    EXPECT_TRUE(at("Levels/Level3")->activeSelf());
    // The total covers all target groups of the level; the first group accounts for 2 of the 4.
    EXPECT_EQ(gp->targetCount, 4);
    gp->EnemyKilled(*at("Levels/Level3/Ridge/Sniper"));
    // The kill lowers the controller's own copy from 2 to 1. The component and the cached template
    // must both stay at 2, or a replay would begin with fewer targets.
    EXPECT_EQ(gp->level[2].targets[0].targetCount, 1);
    EXPECT_EQ(comp<CampaignLevel>("Levels/Level3")->setup.targets[0].targetCount, 2);
    EXPECT_EQ(eng::TemplateCache::load("levels/Level3")
                  .getComponent<CampaignLevel>()
                  ->setup.targets[0]
                  .targetCount,
              2);
    // The player stands on the level's own start point, not the template's.
    eng::Vec3 p = at("Player")->transform().position();
    EXPECT_FLOAT_EQ(p.y, 6);
    // The 100 comes from the Levels parent. A position taken from the template, which has no
    // parent, would lack that offset.
    EXPECT_FLOAT_EQ(p.z, 100);
}

TEST_F(Level, OnlyTheLevelBeingPlayedIsBuiltFromItsFile) {
    // Level 2 of the list is a file that does not exist.
    constexpr const char* kScene = R"({"objects": [
      {"name": "Levels", "position": [0, 0, 100]},
      {"name": "Player", "tag": "Player"},
      {"name": "Controller", "components": [{"type": "GamePlay", "player": "Player",
         "levelsRoot": "Levels", "levelFiles": ["levels/Level1", "levels/Nowhere", "levels/Level3"]}]}]})";
    RunValues::CurrentLevel = 3;
    load(kScene);
    GamePlay* gp = comp<GamePlay>("Controller");
    // One child means that neither of the other two files was built, and the missing one caused no
    // trouble because it was not asked for.
    ASSERT_EQ(at("Levels")->transform().childCount(), 1);
    EXPECT_TRUE(at("Levels/Level3")->activeSelf());
    EXPECT_EQ(gp->currentLevel()->LevelsObject.get(), at("Levels/Level3"));
    EXPECT_EQ(gp->targetCount, 4);
    EXPECT_FLOAT_EQ(at("Player")->transform().position().z, 100);  // the level's start point

    struct Case {
        ModeType mode;
        int level;
        std::vector<const char*> says;
    } cases[] = {
        {ModeType::Survival, 1, {}},
        {ModeType::Hunter, 3, {}},
        {ModeType::Campaign,
         2,
         {"campaign level 2 cannot be built: assets/levels/Nowhere.json: cannot read the file",
          "levels/Nowhere holds no level 2; playing it without targets"}},
        {ModeType::Campaign, 4, {"campaign level 4 is not set up in this scene (3 levels are)"}},
    };
    // These cases must leave the root empty. Survival and Hunter build no campaign level even when
    // the number is in the list; campaign level 2 names an unreadable file; level 4 lies past the
    // list, whose message counts the three listed files whether or not they can be read.
    for (const Case& c : cases) {
        RunValues::modeType = c.mode;
        RunValues::CurrentLevel = c.level;
        // The level built by the previous scene has to be gone, or the child count below could
        // include it.
        eng::Engine::get().clearScene(true);
        load(kScene);
        EXPECT_EQ(at("Levels")->transform().childCount(), 0) << c.level;
        EXPECT_EQ(comp<GamePlay>("Controller")->currentLevel(), nullptr);
        for (const char* line : c.says) EXPECT_TRUE(eng::log::contains(line)) << line;
    }
}

TEST_F(Level, DirectStartPlaysItsLevelWithTheFirstGun) {
    // Survival is set on purpose: the scene's testing flag must override both the mode and the
    // level number, which comes from debuglevel.
    RunValues::modeType = ModeType::Survival;
    load(kDirect);
    EXPECT_EQ(RunValues::modeType, ModeType::Campaign);
    EXPECT_EQ(RunValues::CurrentLevel, 2);
    // The gun is instantiated under the configured parent, so it carries the clone suffix, while
    // selectedgun keeps the path of its template.
    eng::Transform* gun = at("Player/Hands")->transform().find("Guard(Clone)");
    ASSERT_TRUE(gun);
    EXPECT_EQ(comp<GamePlay>("Controller")->selectedgun.path(), "templates/soldiers/Guard");
}

TEST_F(Level, TheScorePopUpNamesTheShotAndAddsTheScore) {
    load(kDirect);
    GamePlay* gp = comp<GamePlay>("Controller");
    // An empty shot name gives the bare score; a name adds the word "Shot" and different spacing.
    // The scores add up across calls: 50 + 60 = 110.
    gp->GiveScorePopUp(50, "");
    EXPECT_EQ(level::text(at("PopUp")), "+ 50");
    EXPECT_TRUE(at("PopUp")->activeSelf());
    gp->GiveScorePopUp(60, "Head");
    EXPECT_EQ(level::text(at("PopUp")), "Head Shot  +60");
    EXPECT_EQ(comp<ScoreManager>("ScoreManager")->Score, 110);
}

TEST_F(Level, AWaveEndingInABulletCameraShotKeepsTheShotsSeconds) {
    RunValues::modeType = ModeType::Survival;
    GamePlay* gp = start();
    auto* timer = comp<TimerScript>("Timer");
    at("Timer")->setActive(true);
    ASSERT_TRUE(timer->running);
    frames(40);  // 2 s of play
    // The seconds are whole numbers, so rounding at either end can shift the difference by one;
    // the check further down allows for that.
    int before = timer->timer;
    at("Timer")->setActive(false);  // the shot hides the head-up display
    frames(60);                     // 3 s of flight; the wave's end stops the timer meanwhile
    // The timer is stopped while its object is still hidden, so the 3 s of flight have to be added
    // by this call and cannot wait until the object is shown again.
    timer->StopTimer();
    EXPECT_NEAR(timer->timer, before + 3, 1);
    // The record must match the clock after the catch-up, and again after 2 s more on display;
    // hidden seconds that reached one but not the other would make them differ.
    EXPECT_FLOAT_EQ(gp->survivalRecord, float(timer->timer));
    at("Timer")->setActive(true);  // shown again: no second counted twice
    frames(40);
    EXPECT_FLOAT_EQ(gp->survivalRecord, float(timer->timer));
}
