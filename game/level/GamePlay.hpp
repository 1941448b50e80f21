#pragma once
// Runs one level of "GameplayScene": sets it up for the chosen mode, owns the
// head-up panels and the pause dialog, counts kills and decides when a
// campaign level is won or lost, runs the survival waves, revives the player,
// hands the outcome to the outcome screen, keeps the list of enemies that are
// alerted on every kill and frozen during bullet time, starts and stops the
// mode cutscenes, and shows the first-play hints.
//
// Every other component reaches it as GamePlay::instance; the parts of a level
// that it reaches down to (input, gun, bullets, damage, enemies, timer,
// objectives, advertising) call it through LevelCalls instead, so that their
// calls run one way. All its delays are in scaled game time.
#include <string>
#include <vector>

#include "engine/assets/template_ref.hpp"
#include "engine/core/game_object.hpp"
#include "engine/math/color.hpp"
#include "engine/platform/app_events.hpp"
#include "game/level/HunterMode.hpp"
#include "game/level/LevelCalls.hpp"
#include "game/level/Levels.hpp"
#include "game/level/SurvivalMode.hpp"
#include "game/level/UIContainer.hpp"

class EnemyAI;
class FPSInputController;
class SharkSpawner;
class TargetCountManager;
class TimerScript;

class GamePlay : public eng::Component, public LevelCalls {
    ENG_COMPONENT(GamePlay)

    // The enemy characters, in registration order. Entries are never removed;
    // destroyed ones are skipped when the list is walked.
    class Observer {
      public:
        std::vector<eng::Ref<EnemyAI>> observers;
        void NotifyAlert(eng::GameObject& player);
        void Freeze();
        void UnFreeze();
    };

    static eng::Ref<GamePlay> instance;

    // Operations called by name from code: delayed calls and event entries.
    struct Op {
        static constexpr eng::OpName EnableScopeOnStart{"EnableScopeOnStart"};
        static constexpr eng::OpName DisableEnemyAlarm{"DisableEnemyAlarm"};
        static constexpr eng::OpName HideNotifPanel{"HideNotifPanel"};
        static constexpr eng::OpName HideScorePopUp{"HideScorePopUp"};
        static constexpr eng::OpName HideEnemyWaveUI{"HideEnemyWaveUI"};
        static constexpr eng::OpName OnCivilianKilled{"OnCivilianKilled"};
        static constexpr eng::OpName gameover{"gameover"};
        static constexpr eng::OpName levelcomplete{"levelcomplete"};
        static constexpr eng::OpName ModeGameOver{"ModeGameOver"};
    };

    eng::Ref<eng::GameObject> fpsCamera;
    eng::Ref<eng::GameObject> PauseDialouge;
    // Why the level failed; the outcome screen shows it. SetFailMessage keeps
    // it beyond this scene at once; gameover hands over whatever it holds.
    std::string failMessage;
    // Entry n - 1 belongs to campaign level n. Filled at creation from the
    // scene's CampaignLevel objects (one file per level under assets/levels/).
    std::vector<Levels> level;
    // The campaign's level files, entry n - 1 for level n ("levels/Level1"). Only
    // the one being played is built, under `levelsRoot`, when the controller is
    // created; the others hold nothing until they are played.
    std::vector<std::string> levelFiles;
    eng::Ref<eng::GameObject> levelsRoot;
    eng::Ref<eng::GameObject> player;
    eng::Ref<eng::GameObject> mainCanvas, cfPanel, trackPad;
    int EnemyCount = 0;  // kills in hunting mode
    bool FirstFire = false;
    bool IsPause = false;  // the briefing waits or the pause dialog is open
    bool testing = false;  // direct start of `debuglevel`, for building levels
    int debuglevel = 1;
    std::vector<eng::TemplateRef> gunlist;  // one per gun number
    eng::TemplateRef selectedgun;
    eng::Ref<eng::GameObject> parent;  // receives the copy of the gun
    eng::Ref<eng::GameObject> AmmoEnded;
    float survivalRecord = 0;  // this run's survival time, seconds
    Observer observer;
    int enemyWaves = 0;   // current survival wave, from 1
    bool alarm = true;    // the alarm banner is armed
    int targetCount = 0;  // campaign targets still to be killed
    eng::Ref<eng::GameObject> playerDeadBody;
    eng::Ref<TargetCountManager> targetManager;
    UIContainer uiContainer;
    SurvivalMode survivalMode;
    HunterMode hunterMode;
    // The campaign's camera sequences (a CutsceneManager), shown when a level
    // opens afresh, never on a replay.
    eng::Ref<eng::GameObject> campaignCutscene;

    void awake() override;
    void start() override;

    // Sets failMessage and the process-wide copy the outcome screen reads.
    void SetFailMessage(const std::string& msg) override;

    // Briefing and cutscenes.
    void StartLevel();
    void StartCutscene();
    void StopCutscene() override;
    void SkipCutscene();

    // Head-up display.
    void EnableUI() override;
    void DisableUI() override;
    void EnableScopeOnStart();
    void GiveScorePopUp(int score, const std::string& shotType) override;
    void SetEnemyAlarm(std::string msg) override;
    void DisableEnemyAlarm();
    void ShowNotifPanel(std::string msg, eng::Color colour);
    void HideNotifPanel();
    void HideScorePopUp();

    // Pause dialog.
    void PauseButtonClick();
    void Resume();
    void mainmenu();
    void Restart();
    void gotogunselection();

    // Kills.
    void EnemyKilled(eng::GameObject& obj) override;
    void ObjectiveAcheived(eng::GameObject& obj) override;
    void CivilianKilled() override;
    void EnemyRemoved(eng::GameObject& obj) override;
    void CreatureSpawned() override { survivalMode.enemyGenerate += 1; }
    bool SurvivalWaveFull() const override {
        return survivalMode.enemyGenerate >= survivalMode.waveQuota(enemyWaves);
    }
    eng::GameObject* playerObject() const override { return player.get(); }
    void NotifyObserver();
    void countSurvivalEnd();

    // Survival waves and hunting targets.
    void ShowEnemyWaveUI();
    void HideEnemyWaveUI();
    eng::Routine ActiveCompletedPanel();
    void NextSurvivalWave();
    void NextHuntingTarget();
    void TimerStopped(float seconds, const std::string& shown) override;
    void ShowHuntingResult(bool complete) override;
    void showHuntingMissReason(bool died);

    // Revive and the end of a level.
    void ShowAdToRevive();
    void Revive() override;
    void PlayerDied() override;
    void PlayerBodyPlaced(eng::GameObject& body) override { playerDeadBody = &body; }
    void ModeGameOver() override;
    // A revive's 200 hit points, a full health image and the player's body back.
    void revivePlayer();
    void gameover() override;
    void levelcomplete();
    void NextScene();

    // First-play hints.
    void ShowSliderPanel();
    void ShowShootPanel() override;
    void firstfiredone() override;
    bool FirstFired() const override { return FirstFire; }
    void ShowAmmoEnded(bool shown) override;
    void BackPressed() override;
    bool IsLastKill(const eng::GameObject& obj) override;

    // Enemy list and bullet time.
    void RegisterObserver(eng::GameObject& obj) override;
    void FreezeAll() override;
    void UnFreezeAll() override;

    // The campaign level being played, or nullptr when no level file has its number.
    Levels* currentLevel();
    FPSInputController* input() const;
    SharkSpawner* survivalSpawner() const;
    SharkSpawner* huntingSpawner() const;
    TimerScript* levelTimer() const;
    eng::Component& routineHost() override { return *this; }
    bool directStart() const override { return testing; }

  private:
    void buildLevel();
    void gatherLevels();
    void playCampaignSequence();
    void onCivilianKilledEvent();
    eng::Routine sliderHint();
    eng::Routine shootHint();
    void setCrosshair(bool on);
    void setCameraVolume(float volume);
    void showNotifText(std::string msg);

    bool campaignSequence_ = false;  // a campaign camera sequence is playing
    // Focus loss and the background pause a running level; coming back leaves
    // the pause dialog up for the player to resume.
    void pauseOnLeave(eng::AppEvent e);
    eng::AppEvents::Subscription lifeCycle_;
    bool pauseWhenBack_ = false;  // left during a bullet camera shot
};
