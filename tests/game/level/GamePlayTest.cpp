// The level controller's choices where the scene runs out: levels and waves
// past the configured ones, a civilian kill without the event holder, and the
// survival record across runs.
#include "LevelFixture.hpp"
#include "engine/platform/log.hpp"
#include "engine/ui/text.hpp"
#include "game/combat/ScoreManager.hpp"
#include "game/data/SaveLoadManager.hpp"
#include "game/data/SingltonClass.hpp"
#include "game/level/GamePlay.hpp"
#include "game/level/LevelHelpers.hpp"
#include "game/level/TimerScript.hpp"

namespace {

// One campaign level with a single target, one without any.
constexpr const char* kLevel = R"({"objects": [
  {"name": "SingltonClass", "components": [{"type": "SingltonClass"}]},
  {"name": "Player", "tag": "Player"},
  {"name": "Soldier"},
  {"name": "Timer", "active": false, "components": [{"type": "TimerScript", "timerText": "Timer/Text:Text"}],
   "children": [{"name": "Text", "components": [{"type": "Text"}]}]},
  {"name": "Record", "active": false, "children": [
     {"name": "Yours", "components": [{"type": "Text"}]}, {"name": "Best", "components": [{"type": "Text"}]}]},
  {"name": "Controller", "components": [{"type": "GamePlay", "player": "Player",
     "level": [{"targets": [{"targetName": "Soldier", "targetCount": 1}]}, {"targets": []}],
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

class Level : public LevelWorld {
  protected:
    GamePlay* start() {
        load(kLevel);
        frames(1);
        GamePlay* gp = comp<GamePlay>("Controller");
        eng::Time::setTimeScale(1);  // past the briefing
        gp->IsPause = false;
        gp->StartLevel();
        return gp;
    }
    // Runs 6 seconds and tells whether the level asked for the outcome screen.
    bool endsWithin6s() {
        frames(120);
        return eng::SceneManager::activeSceneName() == "GameOver";
    }
};

}  // namespace

TEST_F(Level, ALevelPastTheConfiguredOnesSaysSoAndNeverCompletes) {
    RunValues::CurrentLevel = 3;
    GamePlay* gp = start();
    EXPECT_TRUE(eng::log::contains("campaign level 3 is not set up in this scene (2 levels are)"));
    EXPECT_EQ(gp->currentLevel(), nullptr);
    gp->EnemyKilled(*at("Soldier"));
    EXPECT_FALSE(endsWithin6s());
    EXPECT_FALSE(RunValues::leveldone);
}

TEST_F(Level, ALevelWithoutTargetsCompletesOnItsFirstKill) {
    RunValues::CurrentLevel = 2;
    GamePlay* gp = start();
    gp->EnemyKilled(*at("Soldier"));
    EXPECT_TRUE(endsWithin6s());
    EXPECT_TRUE(RunValues::leveldone);
}

TEST_F(Level, ACivilianKillFailsTheLevelEvenWithoutTheEventHolder) {
    GamePlay* gp = start();
    gp->CivilianKilled();
    EXPECT_EQ(RunValues::failMessage, "Civilian has been killed");
    EXPECT_TRUE(endsWithin6s());
    EXPECT_TRUE(RunValues::levelfail);
}

TEST_F(Level, AFailureMessageWrittenIntoTheFieldReachesTheOutcomeScreen) {
    // The player's death and the escape zone write the field itself.
    GamePlay* gp = start();
    gp->failMessage = "You are dead ! Try again ?";
    gp->ModeGameOver();
    EXPECT_EQ(RunValues::failMessage, "You are dead ! Try again ?");
    EXPECT_TRUE(RunValues::levelfail);
    gp = start();
    EXPECT_EQ(RunValues::failMessage, "");
    gp->failMessage = "Target Escaped";
    gp->gameover();
    EXPECT_EQ(RunValues::failMessage, "Target Escaped");
}

TEST_F(Level, SurvivalKeepsTheBestTimeAndSavesIt) {
    RunValues::modeType = ModeType::Survival;
    GamePlay* gp = start();
    ASSERT_TRUE(SingltonClass::Instance);
    GameData& data = SingltonClass::Instance->data;
    data.survivalRecord = 100;
    auto* timer = comp<TimerScript>("Timer");
    struct Run {
        int seconds;
        float best;
        const char* bestShown;  // the best time before this run
    } runs[] = {{30, 100, "00:01:40"}, {130, 130, "00:01:40"}, {90, 130, "00:02:10"}};
    for (const Run& r : runs) {
        timer->timer = r.seconds;
        timer->timerText->text = "shown " + std::to_string(r.seconds);
        gp->ModeGameOver();
        EXPECT_FLOAT_EQ(gp->survivalRecord, float(r.seconds));
        EXPECT_FLOAT_EQ(data.survivalRecord, r.best);
        EXPECT_FLOAT_EQ(SaveLoadManager::ReadFile(SaveLoadManager::SavePath()).survivalRecord,
                        r.best);
        EXPECT_EQ(level::text(at("Record/Best")), r.bestShown);
        EXPECT_EQ(level::text(at("Record/Yours")), "shown " + std::to_string(r.seconds));
        gp->Revive();
    }
}

TEST_F(Level, DirectStartPlaysItsLevelWithTheFirstGun) {
    RunValues::modeType = ModeType::Survival;
    load(kDirect);
    EXPECT_EQ(RunValues::modeType, ModeType::Campaign);
    EXPECT_EQ(RunValues::CurrentLevel, 2);
    eng::Transform* gun = at("Player/Hands")->transform().find("Guard(Clone)");
    ASSERT_TRUE(gun);
    EXPECT_EQ(comp<GamePlay>("Controller")->selectedgun.path(), "templates/soldiers/Guard");
}

TEST_F(Level, TheScorePopUpNamesTheShotAndAddsTheScore) {
    load(kDirect);
    GamePlay* gp = comp<GamePlay>("Controller");
    gp->GiveScorePopUp(50, "");
    EXPECT_EQ(level::text(at("PopUp")), "+ 50");
    EXPECT_TRUE(at("PopUp")->activeSelf());
    gp->GiveScorePopUp(60, "Head");
    EXPECT_EQ(level::text(at("PopUp")), "Head Shot  +60");
    EXPECT_EQ(comp<ScoreManager>("ScoreManager")->Score, 110);
}
