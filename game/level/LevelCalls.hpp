#pragma once
// What the parts of a level tell the level controller. The player input, the
// gun, the bullets, the damage receivers, the enemies, the level timer, the
// objectives and the advertising rewards include this header, never GamePlay.hpp,
// so their calls run one way: up into the level, which reaches down to them.
//
// LevelCalls::current() is the running level controller (GamePlay::instance), or
// null outside a level scene: every caller checks it.
#include <string>

namespace eng {
class Component;
class GameObject;
}  // namespace eng

class LevelCalls {
  public:
    static LevelCalls* current();

    // Kills. `obj` is the dead character's own object (tagged "Enemy").
    virtual void EnemyKilled(eng::GameObject& obj) = 0;
    virtual void CivilianKilled() = 0;
    // Whether killing `obj` (a character's own object) would end the level's
    // count: the campaign's last target, the wave's or the objective's last.
    virtual bool IsLastKill(const eng::GameObject& obj) = 0;
    // A creature left the level without a kill (a mine, an escape): a survival
    // wave counts it as done, so the wave still completes.
    virtual void EnemyRemoved(eng::GameObject& obj) = 0;
    // Survival: the spawner made one creature of this wave; the wave has had
    // its quota.
    virtual void CreatureSpawned() = 0;
    virtual bool SurvivalWaveFull() const = 0;
    // A zone the player reached counts like a killed target of its name.
    virtual void ObjectiveAcheived(eng::GameObject& obj) = 0;
    // The level fails: on to the outcome screen, with the message set by
    // SetFailMessage.
    virtual void gameover() = 0;
    // The player's object, or null.
    virtual eng::GameObject* playerObject() const = 0;
    // The player died: the touch controls go and the level fails with
    // "You are dead ! Try again ?". Then the player's dead body is placed; a
    // revive takes it away again.
    virtual void PlayerDied() = 0;
    virtual void PlayerBodyPlaced(eng::GameObject& body) = 0;
    // The player's death has played out: campaign fails the level, survival
    // shows the record panel, hunting the missed panel.
    virtual void ModeGameOver() = 0;
    // Why the level failed, shown by the outcome screen.
    virtual void SetFailMessage(const std::string& msg) = 0;
    // A rewarded advertisement for a revive was watched to the end.
    virtual void Revive() = 0;

    // The alarm banner for 3 seconds, with `msg` when it is not empty; calls while
    // it shows are dropped.
    virtual void SetEnemyAlarm(std::string msg) = 0;
    // A scoring hit: the pop-up "<shotType> Shot  +<score>" and the score.
    virtual void GiveScorePopUp(int score, const std::string& shotType) = 0;
    // An enemy character (`obj`, carrying an EnemyAI) joins the list that every
    // kill alerts and bullet time freezes.
    virtual void RegisterObserver(eng::GameObject& obj) = 0;
    // Bullet time: every registered enemy, civilian and beast holds still until
    // UnFreezeAll. Not counted: one UnFreezeAll releases every FreezeAll.
    virtual void FreezeAll() = 0;
    virtual void UnFreezeAll() = 0;
    // The head-up canvas, the touch controls, the look pad and the crosshair go
    // while a bullet camera shows the shot, and come back after it.
    virtual void DisableUI() = 0;
    virtual void EnableUI() = 0;

    // The player input: the fire button is held this frame; the scope was raised
    // while the first-play hints run; a press found no cartridge left.
    virtual void firstfiredone() = 0;
    // The player has fired in this level (civilians panic from then on).
    virtual bool FirstFired() const = 0;
    virtual void ShowShootPanel() = 0;
    // The out-of-ammunition panel, shown exactly while the gun has nothing left to
    // fire or to load.
    virtual void ShowAmmoEnded(bool shown) = 0;
    // Escape or a phone's back key: pauses the running level, or closes the pause
    // dialog again.
    virtual void BackPressed() = 0;

    // A mode's cutscene ended.
    virtual void StopCutscene() = 0;
    // The level timer stopped at `seconds`, showing `shown`.
    virtual void TimerStopped(float seconds, const std::string& shown) = 0;

    // Hunting: the objective's panel after its last kill (`complete`) or after a
    // kill outside it; the hunting spawner stops.
    virtual void ShowHuntingResult(bool complete) = 0;
    // The level controller as a component: routines of parts that must run on
    // while bullet time hides the head-up canvas run on it.
    virtual eng::Component& routineHost() = 0;
    // The level was started straight from its scene, for building levels: the
    // first gun and its first scope, whatever the progress record holds.
    virtual bool directStart() const = 0;

  protected:
    ~LevelCalls() = default;
};
