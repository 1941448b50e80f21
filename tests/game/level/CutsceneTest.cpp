// The intro sequences hand control back to the level controller when their
// shots are over, at once when they cannot play, and on a skip; the campaign
// camera sequence and the simple object sequence.
#include "LevelFixture.hpp"
#include "engine/platform/log.hpp"
#include "game/data/SettingsKeys.hpp"
#include "game/level/CutsceneManager.hpp"
#include "game/level/GamePlay.hpp"
#include "game/level/LevelHelpers.hpp"
#include "game/level/SimpleCutsceneManager.hpp"
#include "game/level/SurvivalCutscene.hpp"

namespace {

// A survival level opening with a three-shot intro of 2, 3 and 1 seconds; the
// second shot has two runners.
std::string survivalLevel(const std::string& shots, int first = 1) {
    // The intro, its camera and the shots all start inactive, so whatever is active later was
    // switched on by the code under test. The shots text is pasted in as raw JSON and must be a
    // complete array. The first shot goes into currentScene, which counts from 1.
    return R"({"objects": [
  {"name": "Player", "tag": "Player"},
  {"name": "Skip", "active": false},
  {"name": "Cutscene", "active": false, "components": [{"type": "SurvivalCutscene", "cutsceneCam": "Cutscene/Camera",
     "currentScene": )" +
           std::to_string(first) + R"(, "scenes": )" + shots + R"(}],
   "children": [{"name": "Camera", "active": false}, {"name": "Points", "children": [
       {"name": "A", "position": [0, 10, 0]}, {"name": "B", "position": [0, 20, 0]}, {"name": "C", "position": [5, 5, 5]}]},
     {"name": "Shot1", "active": false}, {"name": "Shot2", "active": false, "children": [
       {"name": "Left", "rotation": [0, 90, 0]}, {"name": "Right"}, {"name": "Still"}]},
     {"name": "Shot3", "active": false}]},
  {"name": "Controller", "components": [{"type": "GamePlay", "player": "Player",
     "uiContainer": {"skipBtn": "Skip"}, "survivalMode": {"cutsceneManager": "Cutscene", "enemyWaveCount": [3]}}]}]})";
}
// The times add up to the 6 seconds the tests count in frames of 0.05 s. Only the first shot has
// an end point, so the camera glides from y 10 to y 20 there and stands still in the other two.
constexpr const char* kThreeShots = R"([
  {"scene": "Cutscene/Shot1", "time": 2, "camPosition": "Cutscene/Points/A", "camEndPosition": "Cutscene/Points/B"},
  {"scene": "Cutscene/Shot2", "time": 3, "camPosition": "Cutscene/Points/B"},
  {"scene": "Cutscene/Shot3", "time": 1, "camPosition": "Cutscene/Points/C"}])";

class Intro : public LevelWorld {
  protected:
    // The mode and the settings key must be in place before the scene loads, because the
    // controller reads them when it starts. The key is set on each call, since a hand-back removes
    // it. The first frame lasts only 1 ms, which keeps the later frame counts close to whole
    // seconds.
    void open(const std::string& scene) {
        RunValues::modeType = ModeType::Survival;
        eng::Settings::setInt(SettingsKeys::Cutscene, 1);
        load(scene);
        frames(1, 0.001f);  // the controller starts the intro
    }
    // Asks for the state in the hierarchy, so a shot under an inactive intro counts as inactive
    // even if its own switch is on. The path must exist, because the result is used unchecked.
    static bool active(const std::string& path) { return at(path)->activeInHierarchy(); }
    // Control is back with the level: player on, intro off, key gone.
    static bool handedBack() {
        // All four must hold together: a leftover skip button or settings key counts as a failed
        // hand-back just as a hidden player does.
        return active("Player") && !active("Cutscene") && !active("Skip") &&
               !eng::Settings::hasKey(SettingsKeys::Cutscene);
    }
};

}  // namespace

TEST_F(Intro, ThreeShotsHandBackAfterSixSecondsAndTheRunnersComeBackwards) {
    open(survivalLevel(kThreeShots));
    auto* intro = comp<SurvivalCutscene>("Cutscene");
    // The camera has been moved to another parent by now, so its old path would no longer find it;
    // the intro's own reference does.
    eng::GameObject& cam = *intro->cutsceneCam;  // stands under the shot's point now
    EXPECT_TRUE(cam.activeInHierarchy());
    EXPECT_TRUE(active("Skip"));
    EXPECT_FALSE(active("Player"));
    EXPECT_TRUE(active("Cutscene/Shot1"));
    frames(20);  // 1 s: half way along the glide, eased
    EXPECT_NEAR(cam.transform().position().y, 15, 0.5);
    // 41 frames of 0.05 s pass the 2 second mark by one frame, enough for the change of shot.
    frames(21);  // 2.05 s
    // The index counts from 0, so 1 is the second shot, although the scene file counts from 1.
    EXPECT_EQ(intro->playing(), 1);
    EXPECT_FALSE(active("Cutscene/Shot1"));
    EXPECT_TRUE(active("Cutscene/Shot2"));
    EXPECT_EQ(cam.transform().position(), eng::Vec3(0, 20, 0));
    // The runners cover 8 units a second, 16 in these 2 seconds. One frame is worth 0.4 units, so
    // the tolerance of 0.9 allows about two frames of drift.
    frames(40);  // 2 s of shot 2
    // Left faces +X, so it went 16 units along -X; Right along -Z; the third stays.
    EXPECT_NEAR(at("Cutscene/Shot2/Left")->transform().localPosition().x, -16, 0.9);
    EXPECT_NEAR(at("Cutscene/Shot2/Right")->transform().localPosition().z, -16, 0.9);
    EXPECT_EQ(at("Cutscene/Shot2/Still")->transform().localPosition(), eng::Vec3());
    // This makes 119 frames in all, just short of the end; two more reach 6.05 s and cross it.
    frames(38);  // 5.95 s
    EXPECT_FALSE(handedBack());
    EXPECT_TRUE(active("Cutscene/Shot3"));
    frames(2);
    EXPECT_TRUE(handedBack());
    EXPECT_FALSE(intro->scenes[2].act);
}

TEST_F(Intro, ASkipDuringTheSecondShotHandsBackAtOnce) {
    open(survivalLevel(kThreeShots));
    // 3 seconds in, which is 1 second into the second shot, with its runners moving.
    frames(60);
    auto* intro = comp<SurvivalCutscene>("Cutscene");
    ASSERT_TRUE(intro->scenes[1].act);
    // No frame runs between the skip and the check, so the whole hand-back has to happen inside
    // this call.
    comp<GamePlay>("Controller")->SkipCutscene();
    EXPECT_TRUE(handedBack());
    EXPECT_FALSE(intro->scenes[1].act);
    eng::Vec3 left = at("Cutscene/Shot2/Left")->transform().localPosition();
    // A runner still moving would go another 8 units in this second, so an unchanged position
    // proves its movement was stopped too.
    frames(20);
    EXPECT_EQ(at("Cutscene/Shot2/Left")->transform().localPosition(), left);
}

TEST_F(Intro, AnIntroThatCannotPlayHandsBackAtOnce) {
    struct Case {
        const char* what;
        std::string shots;
        int first;
        const char* log;
    } cases[] = {
        {"no shots", "[]", 1, nullptr},
        {"first shot past the end", kThreeShots, 4, nullptr},
        {"a shot without its object", R"([{"time": 2, "camPosition": "Cutscene/Points/A"}])", 1,
         "Cutscene:SurvivalCutscene: shot 1 has no scene object; the cutscene ends"},
        {"a shot without its camera point", R"([{"scene": "Cutscene/Shot1", "time": 2}])", 1,
         "shot 1 has no camera point"},
    };
    // Opening runs a single 1 ms frame, so a hand-back seen here cannot come from a shot that ran
    // out its 2 seconds. The first two cases have no log text, and for them only the hand-back is
    // checked.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open(survivalLevel(c.shots, c.first));
        EXPECT_TRUE(handedBack());
        if (c.log) {
            EXPECT_TRUE(eng::log::contains(c.log));
        }
        eng::Engine::get().clearScene(true);
    }
    // A first shot below 1 plays from the first.
    open(survivalLevel(kThreeShots, 0));
    EXPECT_TRUE(active("Cutscene/Shot1"));
}

TEST_F(Intro, TheCampaignSequenceFramesItsActorsAndStopsEarlyOnRequest) {
    // Level 1 has two complete shots, level 2 a shot without an actor, and there is no level 3.
    load(R"({"objects": [
  {"name": "Cam", "active": false},
  {"name": "Panel", "components": [{"type": "Text"}]},
  {"name": "Officer", "position": [0, 0, 50]},
  {"name": "P1", "position": [0, 2, 0]}, {"name": "P2", "position": [50, 2, 50]},
  {"name": "Director", "components": [{"type": "CutsceneManager", "cutsceneCamera": "Cam", "messagePanel": "Panel",
     "cutsceneLevel": [{"cutscenes": [
        {"actor": "Officer", "CamPosition": "P1", "message": "The officer", "duration": 2},
        {"actor": "Officer", "CamPosition": "P2", "message": "", "duration": 2}]},
      {"cutscenes": [{"CamPosition": "P1", "duration": 2}]}]}]}]})");
    auto* director = comp<CutsceneManager>("Director");
    at("Cam")->setActive(true);
    director->Execute(1);
    eng::Transform& cam = at("Cam")->transform();
    EXPECT_EQ(cam.position(), eng::Vec3(0, 2, 0));
    // The camera stands at height 2 and the officer 50 units ahead on the ground. A dot product of
    // 1 between the two unit vectors means it looks straight at him.
    EXPECT_NEAR(eng::Vec3::dot(cam.forward(), eng::Vec3(0, -2, 50).normalized()), 1, 1e-4);
    EXPECT_EQ(level::text(at("Panel")), "The officer");
    frames(41);
    EXPECT_EQ(cam.position(), eng::Vec3(50, 2, 50));
    EXPECT_EQ(level::text(at("Panel")), "The officer");  // an empty message keeps the last
    director->StopCutscene();
    EXPECT_FALSE(at("Cam")->activeSelf());
    EXPECT_FALSE(at("Panel")->activeSelf());
    // The stopped sequence never runs its end; a later one starts afresh.
    at("Cam")->setActive(true);
    // 3 seconds is longer than what was left of the second shot, so a sequence still running would
    // have reached its end and switched the camera off again.
    frames(60);
    EXPECT_TRUE(at("Cam")->activeSelf());
    EXPECT_TRUE(director->sceneStopped);

    // A shot without an actor, a number past the list and a number below it. The camera is
    // switched on before each call, so finding it off shows that Execute itself ended the
    // sequence.
    for (int level : {2, 3, 0}) {
        SCOPED_TRACE(level);
        at("Cam")->setActive(true);
        director->Execute(level);
        EXPECT_FALSE(at("Cam")->activeSelf());
    }
    EXPECT_TRUE(eng::log::contains("Director:CutsceneManager: a shot of level 2 has no actor"));
    EXPECT_TRUE(eng::log::contains("Director:CutsceneManager: level 3 has no sequence"));
}

TEST_F(Intro, TheSimpleSequenceShowsEachObjectForItsTime) {
    load(R"({"objects": [{"name": "A", "active": false}, {"name": "B", "active": false},
  {"name": "Seq", "components": [{"type": "SimpleCutsceneManager",
     "scenes": [{"scene": "A", "time": 1}, {"scene": "B", "time": 2}]}]}]})");
    // Nothing calls StartCutscene here: the sequence begins by itself on the first frame.
    frames(1, 0.001f);
    EXPECT_TRUE(at("A")->activeSelf());
    frames(21);
    EXPECT_FALSE(at("A")->activeSelf());
    EXPECT_TRUE(at("B")->activeSelf());
    comp<SimpleCutsceneManager>("Seq")->StartCutscene();  // again, from the start
    EXPECT_TRUE(at("A")->activeSelf());
    EXPECT_FALSE(at("B")->activeSelf());
    // 4 seconds cover the full 3 seconds of the restarted sequence, after which neither object may
    // stay on.
    frames(80);
    EXPECT_FALSE(at("A")->activeSelf());
    EXPECT_FALSE(at("B")->activeSelf());
}
