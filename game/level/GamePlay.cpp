/*
 * Runs one play session as a campaign level, survival waves or a hunt. awake() picks the gun,
 * collects the level data and places the player; start() then plays the mode's cutscene or holds
 * time still for the briefing, and StartLevel() sets the mode going. Kills come in through
 * EnemyKilled(), are counted against the mode's quota and lead to a panel or, after a delay, to
 * levelcomplete() or gameover(). Those two leave the outcome in the RunValues statics, where the
 * next scene picks it up. Panels, managers and services may be absent: their steps are then
 * skipped or logged and play goes on.
 */
#include "game/level/GamePlay.hpp"

#include <algorithm>
#include <utility>

#include "engine/assets/scene_loader.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/core/time.hpp"
#include "engine/platform/log.hpp"
#include "engine/platform/settings.hpp"
#include "engine/ui/slider.hpp"
#include "game/combat/DamageManager.hpp"
#include "game/combat/FPSController.hpp"
#include "game/combat/FPSInputController.hpp"
#include "game/combat/ScoreManager.hpp"
#include "game/data/Global.hpp"
#include "game/data/RunValues.hpp"
#include "game/data/SaveLoadManager.hpp"
#include "game/data/SceneNames.hpp"
#include "game/data/SettingsKeys.hpp"
#include "game/data/SingltonClass.hpp"
#include "game/frontend/SettingsScreen.hpp"
#include "game/level/CampaignLevel.hpp"
#include "game/level/CutsceneManager.hpp"
#include "game/level/HunterCutscene.hpp"
#include "game/level/LevelHelpers.hpp"
#include "game/level/ObjectiveManager.hpp"
#include "game/level/SurvivalCutscene.hpp"
#include "game/level/TargetCountManager.hpp"
#include "game/level/TimerScript.hpp"
#include "game/npc/EnemyAI.hpp"
#include "game/npc/NPCPoolManager.hpp"
#include "game/npc/SharkAI.hpp"
#include "game/npc/SharkSpawner.hpp"
#include "game/props/EventManager.hpp"
#include "game/services/AdsManager.hpp"

ENG_REGISTER(GamePlay)

eng::Ref<GamePlay> GamePlay::instance;

// Hands out the controller that awake() stored as its LevelCalls base, so callers can depend on
// that interface alone.
LevelCalls* LevelCalls::current() { return GamePlay::instance.get(); }

// The strings are the names under which members are published, so a renamed member should keep its
// string. The Op:: entries are the methods this code also passes to invoke(), cancelInvoke() or an
// event's add(). showNotifText goes out as "ShowNotifPanel" because it needs only a text and
// supplies the colour itself.
void GamePlay::describe(eng::TypeBuilder<GamePlay>& t) {
    t.field("fpsCamera", &GamePlay::fpsCamera)
        .field("PauseDialouge", &GamePlay::PauseDialouge)
        .field("failMessage", &GamePlay::failMessage)
        .field("level", &GamePlay::level)
        .field("levelFiles", &GamePlay::levelFiles)
        .field("levelsRoot", &GamePlay::levelsRoot)
        .field("player", &GamePlay::player)
        .field("mainCanvas", &GamePlay::mainCanvas)
        .field("cfPanel", &GamePlay::cfPanel)
        .field("trackPad", &GamePlay::trackPad)
        .field("EnemyCount", &GamePlay::EnemyCount)
        .field("FirstFire", &GamePlay::FirstFire)
        .field("IsPause", &GamePlay::IsPause)
        .field("testing", &GamePlay::testing)
        .field("debuglevel", &GamePlay::debuglevel)
        .field("gunlist", &GamePlay::gunlist)
        .field("selectedgun", &GamePlay::selectedgun)
        .field("parent", &GamePlay::parent)
        .field("AmmoEnded", &GamePlay::AmmoEnded)
        .field("survivalRecord", &GamePlay::survivalRecord)
        .field("enemyWaves", &GamePlay::enemyWaves)
        .field("alarm", &GamePlay::alarm)
        .field("targetCount", &GamePlay::targetCount)
        .field("campaignCutscene", &GamePlay::campaignCutscene)
        .field("playerDeadBody", &GamePlay::playerDeadBody)
        .field("targetManager", &GamePlay::targetManager)
        .field("uiContainer", &GamePlay::uiContainer)
        .field("survivalMode", &GamePlay::survivalMode)
        .field("hunterMode", &GamePlay::hunterMode)
        .op("StartLevel", &GamePlay::StartLevel)
        .op("StartCutscene", &GamePlay::StartCutscene)
        .op("StopCutscene", &GamePlay::StopCutscene)
        .op("SkipCutscene", &GamePlay::SkipCutscene)
        .op("EnableUI", &GamePlay::EnableUI)
        .op("DisableUI", &GamePlay::DisableUI)
        .op(Op::EnableScopeOnStart, &GamePlay::EnableScopeOnStart)
        .op("SetEnemyAlarm", &GamePlay::SetEnemyAlarm)
        .op(Op::DisableEnemyAlarm, &GamePlay::DisableEnemyAlarm)
        .op("ShowNotifPanel", &GamePlay::showNotifText)
        .op(Op::HideNotifPanel, &GamePlay::HideNotifPanel)
        .op(Op::HideScorePopUp, &GamePlay::HideScorePopUp)
        .op("PauseButtonClick", &GamePlay::PauseButtonClick)
        .op("Resume", &GamePlay::Resume)
        .op("mainmenu", &GamePlay::mainmenu)
        .op("Restart", &GamePlay::Restart)
        .op("gotogunselection", &GamePlay::gotogunselection)
        .op("EnemyKilled", &GamePlay::EnemyKilled)
        .op("EnemyRemoved", &GamePlay::EnemyRemoved)
        .op("ObjectiveAcheived", &GamePlay::ObjectiveAcheived)
        .op("CivilianKilled", &GamePlay::CivilianKilled)
        .op(Op::OnCivilianKilled, &GamePlay::onCivilianKilledEvent)
        .op("ShowEnemyWaveUI", &GamePlay::ShowEnemyWaveUI)
        .op(Op::HideEnemyWaveUI, &GamePlay::HideEnemyWaveUI)
        .op("ActiveCompletedPanel", &GamePlay::ActiveCompletedPanel)
        .op("NextSurvivalWave", &GamePlay::NextSurvivalWave)
        .op("NextHuntingTarget", &GamePlay::NextHuntingTarget)
        .op("ShowAdToRevive", &GamePlay::ShowAdToRevive)
        .op("Revive", &GamePlay::Revive)
        .op(Op::ModeGameOver, &GamePlay::ModeGameOver)
        .op(Op::gameover, &GamePlay::gameover)
        .op(Op::levelcomplete, &GamePlay::levelcomplete)
        .op("NextScene", &GamePlay::NextScene)
        .op("ShowSliderPanel", &GamePlay::ShowSliderPanel)
        .op("ShowShootPanel", &GamePlay::ShowShootPanel)
        .op("firstfiredone", &GamePlay::firstfiredone)
        .op("RegisterObserver", &GamePlay::RegisterObserver)
        .op("FreezeAll", &GamePlay::FreezeAll)
        .op("UnFreezeAll", &GamePlay::UnFreezeAll);
}

namespace {

// Takes over position and rotation; the object's scale is left alone.
void placeAt(eng::GameObject& obj, const eng::Transform& at) {
    obj.transform().setPositionAndRotation(at.position(), at.rotation());
}

// An unset reference and an object without the component both come out as nullptr, so callers need
// just one check.
template <class T>
T* componentOf(const eng::Ref<eng::GameObject>& obj) {
    return obj ? obj->getComponent<T>() : nullptr;
}

// Fetched anew at each use and possibly null, so callers test it before every advertising step.
AdsManager* ads() { return AdsManager::instance.get(); }

}  // namespace

// ---------------------------------------------------------------- set-up

void GamePlay::awake() {
    // Set before the gun and the level are created, so whatever they bring along can already reach
    // this controller.
    instance = this;
    observer = Observer{};
    // The scene's own failure text replaces whatever the previous level left in the run value.
    SetFailMessage(failMessage);
    // EnemyKilled() adds to this result one target at a time, so it has to start empty.
    RunValues::levelResult = {};
    // A mine that went off in the last level must not keep this one's herds away.
    Global::isGameOver = false;

    // Points into gunlist and stays null when the list is empty or the equipped index lies outside
    // it.
    eng::TemplateRef* chosen = nullptr;
    if (testing) {
        // Direct start: the level and mode screens were skipped, so this
        // controller sets the run values they would have set.
        RunValues::CurrentLevel = debuglevel;
        RunValues::modeType = ModeType::Campaign;
        if (!gunlist.empty()) chosen = &gunlist[0];
    } else {
        // Without the player data holder index 0 is used. The index comes from the player's data
        // and need not fit this scene's list: with 5 guns, index 5 chooses nothing and the case is
        // logged below.
        int gun = SingltonClass::Instance ? SingltonClass::Instance->data.equipedGun : 0;
        if (gun >= 0 && gun < static_cast<int>(gunlist.size()))
            chosen = &gunlist[static_cast<size_t>(gun)];
    }
    // Two tests: an entry was chosen, and that entry really holds a template.
    if (chosen && *chosen) {
        selectedgun = *chosen;
        eng::instantiate(*selectedgun, parent ? &parent->transform() : nullptr);
    } else {
        eng::logContent(*this,
                        "no gun template for the equipped gun; the player starts without a gun");
    }

    // The order matters: buildLevel() creates the objects whose CampaignLevel parts gatherLevels()
    // collects, and currentLevel() below reads the table that comes out of it. Levels already
    // standing in the scene are gathered the same way.
    if (RunValues::modeType == ModeType::Campaign) buildLevel();
    gatherLevels();
    switch (RunValues::modeType) {
        case ModeType::Campaign: {
            Levels* L = currentLevel();
            const int n = RunValues::CurrentLevel;
            // A missing level has two causes with separate messages. Here a file is listed for the
            // number but gave no such level; the next test catches a number beyond the list, such
            // as 31 with 30 files.
            if (!L && n >= 1 && n <= static_cast<int>(levelFiles.size())) {
                eng::logContent(*this, "campaign level " + std::to_string(n) + ": " +
                                           levelFiles[static_cast<size_t>(n - 1)] +
                                           " holds no level " + std::to_string(n) +
                                           "; playing it without targets");
                break;
            }
            if (!L) {
                // Empty slots in the table are not counted, as gatherLevels() leaves them for
                // numbers it did not find. The message gives the larger of levels found and files
                // listed: 1 found with 30 listed reports 30.
                size_t setUp = 0;
                for (const Levels& l : level) setUp += l.LevelsObject ? 1 : 0;
                eng::logContent(*this, "campaign level " + std::to_string(n) +
                                           " is not set up in this scene (" +
                                           std::to_string(std::max(setUp, levelFiles.size())) +
                                           " levels are); playing it without targets");
                break;
            }
            level::setActive(L->LevelsObject, true);
            if (player && L->Playerpos) placeAt(*player, *L->Playerpos);
            // Kinds wanting 2 and 3 raise targetCount by 5. EnemyKilled() lowers the kind's count
            // and this total together; if they drifted apart, the level would end too early or not
            // at all.
            for (Targets& tg : L->targets) {
                targetCount += tg.targetCount;
                // Handed over in list order, because EnemyKilled() later reports a kind to this
                // manager by its index in the same list.
                if (targetManager) targetManager->SetTarget(tg.targetSprite, tg.targetCount);
            }
            break;
        }
        case ModeType::Survival:
            if (player && survivalMode.playerPosition)
                placeAt(*player, *survivalMode.playerPosition);
            // Survival counts kills per wave, not per kind of target, so the target display has
            // nothing to show.
            if (targetManager) targetManager->gameObject().setActive(false);
            break;
        case ModeType::Hunter:
            if (player && hunterMode.playerPosition) placeAt(*player, *hunterMode.playerPosition);
            break;
    }
}

void GamePlay::start() {
    // This is the listening half of CivilianKilled(), which raises the event; the listener
    // schedules the failure.
    if (EventManager* ev = EventManager::instance.get())
        ev->CivilianKilled.add(*this, Op::OnCivilianKilled);
    // The callback uses this object, so its handle is kept as a member instead of being dropped
    // here.
    lifeCycle_ = eng::AppEvents::listen([this](eng::AppEvent e) { pauseOnLeave(e); });

    // The start point's own heading, pitch and roll are kept: set-up placed the
    // player there already, this only undoes anything that turned it since.
    if (RunValues::modeType == ModeType::Campaign)
        if (Levels* L = currentLevel(); L && player && L->Playerpos)
            player->transform().setRotation(L->Playerpos->rotation());

    // The presence of the key decides, not its value. StopCutscene() deletes it, so the cutscene
    // plays once for each time the key is set.
    if (RunValues::modeType != ModeType::Campaign &&
        eng::Settings::hasKey(SettingsKeys::Cutscene)) {
        StartCutscene();
    } else {
        // The world stands still while the briefing is up. IsPause also keeps BackPressed() and
        // pauseOnLeave() from opening the pause dialog over it.
        eng::Time::setTimeScale(0);
        IsPause = true;
    }
    // Hidden on both paths; EnableUI() brings it back once play or the end of a cutscene calls for
    // it.
    level::setActive(trackPad, false);
    if (AdsManager* a = ads()) a->ShowSmallBanner();
}

// Keeps the field and the run value equal. awake() and gameover() pass the field itself, so msg
// can be the very string assigned to; assigning a string to itself leaves it unchanged.
void GamePlay::SetFailMessage(const std::string& msg) {
    failMessage = msg;
    RunValues::failMessage = msg;
}

void GamePlay::buildLevel() {
    const int n = RunValues::CurrentLevel;
    // Level numbers count from 1 and files from 0, so level 4 is levelFiles[3]. A number outside
    // the list is passed over quietly here: awake() reports it if the scene holds no such level
    // either.
    if (n < 1 || n > static_cast<int>(levelFiles.size())) return;
    const std::string& file = levelFiles[static_cast<size_t>(n - 1)];
    try {
        eng::buildFromTemplateFile(file, levelsRoot ? &levelsRoot->transform() : nullptr);
    } catch (const eng::LoadError& e) {
        // A file that cannot be loaded does not stop the scene; awake() goes on and copes with a
        // level that is not there.
        eng::logContent(*this,
                        "campaign level " + std::to_string(n) + " cannot be built: " + e.what());
    }
}

void GamePlay::gatherLevels() {
    // Each level file carries its own setup; a copy is counted down here, so
    // the file's record stays whole for the next load.
    level.clear();
    // Fills a table in which level n sits at index n - 1, whatever order the components are found
    // in.
    for (CampaignLevel* c : eng::findObjectsOfType<CampaignLevel>(true)) {
        if (c->number < 1) {
            eng::logContent(*c, "campaign level number " + std::to_string(c->number) +
                                    " is not a level; left out");
            continue;
        }
        auto i = static_cast<size_t>(c->number - 1);
        // Grows on demand: a lone level 7 gives 7 slots, of which 0 to 5 stay empty.
        // currentLevel() tells such gaps by their unset LevelsObject.
        if (i >= level.size()) level.resize(i + 1);
        // For a number used twice the first level found keeps the slot, and the log names the
        // object that holds it.
        if (level[i].LevelsObject) {
            eng::logContent(*c, "level " + std::to_string(c->number) + " is already " +
                                    eng::objectPath(*level[i].LevelsObject) + "; left out");
            continue;
        }
        level[i] = c->setup;
        // A setup that names no object takes the component's own. Without this the slot would pass
        // for empty, both in the duplicate test above and in currentLevel().
        if (!level[i].LevelsObject) level[i].LevelsObject = &c->gameObject();
        // The opening is stored under the same index as the level, where playCampaignSequence()
        // looks for it. A level without an opening leaves the manager's own entry as it was.
        if (auto* seq = componentOf<CutsceneManager>(campaignCutscene);
            seq && !c->opening.cutscenes.empty()) {
            if (seq->cutsceneLevel.size() <= i) seq->cutsceneLevel.resize(i + 1);
            seq->cutsceneLevel[i] = c->opening;
        }
    }
}

// The pointer leads into the level vector, so counting down through it changes the stored record.
// It must not be kept across gatherLevels(), which refills the vector.
Levels* GamePlay::currentLevel() {
    int i = RunValues::CurrentLevel - 1;
    if (i < 0 || i >= static_cast<int>(level.size())) return nullptr;
    Levels& L = level[static_cast<size_t>(i)];
    return L.LevelsObject ? &L : nullptr;  // a number no level file has
}

// Falls back to the component on the player when no instance is registered; null when neither is
// there.
FPSInputController* GamePlay::input() const {
    if (FPSInputController* in = FPSInputController::instance.get()) return in;
    return player ? player->getComponent<FPSInputController>() : nullptr;
}

SharkSpawner* GamePlay::survivalSpawner() const {
    return componentOf<SharkSpawner>(survivalMode.spawner);
}
SharkSpawner* GamePlay::huntingSpawner() const {
    return componentOf<SharkSpawner>(hunterMode.spawner);
}
// The timer sits on the timer panel itself, so without that panel there is no clock and the timer
// calls are skipped.
TimerScript* GamePlay::levelTimer() const {
    return componentOf<TimerScript>(uiContainer.timerPanel);
}

void GamePlay::setCameraVolume(float volume) {
    if (auto* source = componentOf<eng::AudioSource>(fpsCamera)) source->volume = volume;
}

void GamePlay::setCrosshair(bool on) {
    if (FPSInputController* in = input()) in->showCrosshair = on;
}

// ---------------------------------------------------------------- briefing, cutscenes

void GamePlay::StartLevel() {
    // Survival and hunting start by waking their spawner. A campaign level was already switched on
    // in awake(), so it needs only bullets and log entries here.
    switch (RunValues::modeType) {
        case ModeType::Survival:
            if (survivalMode.enemyWaveCount.empty())
                eng::logContent(*this,
                                "survival has no waves (enemyWaveCount is empty); no wave can end");
            level::setActive(uiContainer.timerPanel, true);
            // Called after the timer panel is on, because it starts the timer on that panel, and
            // before the spawner wakes, so the wave already has its number when spawning begins.
            ShowEnemyWaveUI();
            level::setActive(survivalMode.spawner, true);
            setCameraVolume(0.3f);
            if (FPSInputController* in = input()) in->GiveBullets(100);
            level::logEvent("SurvivalMode");
            break;
        case ModeType::Hunter:
            level::setActive(uiContainer.killCountPanel, true);
            level::setActive(hunterMode.spawner, true);
            if (SharkSpawner* s = huntingSpawner()) s->StartAutoSpawner();
            setCameraVolume(0.3f);
            if (FPSInputController* in = input()) in->GiveBullets(100);
            if (hunterMode.objectiveManager)
                hunterMode.objectiveManager->gameObject().setActive(true);
            break;
        case ModeType::Campaign:
            if (FPSInputController* in = input()) in->GiveBullets(50);
            level::logEvent("CampaignMode");
            level::logEvent("Campaign_Start_Level" + std::to_string(RunValues::CurrentLevel));
            break;
    }
    setCrosshair(true);
    EnableUI();
    invoke(Op::EnableScopeOnStart, 1);
    // ShowShootPanel() sets firstPlay to 1, after which later levels start without the hints.
    if (eng::Settings::getInt(SettingsKeys::firstPlay) == 0)
        level::setActive(uiContainer.swipePanel, true);
    // Read and cleared in one step and in every mode, so a request for the opening cannot linger
    // into a later start. The sequence is started last because it hides the display that
    // EnableUI() has just shown.
    bool opening = std::exchange(RunValues::showOpening, false);
    if (RunValues::modeType == ModeType::Campaign && opening) playCampaignSequence();
}

void GamePlay::playCampaignSequence() {
    auto* c = componentOf<CutsceneManager>(campaignCutscene);
    const int n = RunValues::CurrentLevel;
    // Leaves before anything is touched when the level has no opening, so the display and the
    // player stay as StartLevel() set them.
    if (!c || n < 1 || n > static_cast<int>(c->cutsceneLevel.size()) ||
        c->cutsceneLevel[static_cast<size_t>(n - 1)].cutscenes.empty())
        return;
    DisableUI();
    level::setActive(uiContainer.skipBtn, true);
    if (player) player->setActive(false);
    level::setActive(campaignCutscene, true);
    level::setActive(c->cutsceneCamera, true);
    level::setActive(c->messagePanel, true);
    // Tells StopCutscene() that there is a campaign sequence to end. It is set before Execute(),
    // so even a sequence that finished at once would be closed properly.
    campaignSequence_ = true;
    c->Execute(n);
}

void GamePlay::StartCutscene() {
    // StopCutscene() undoes these three steps, so each start needs its stop or the player stays
    // switched off. The mode's cutscene object is switched on before its component is told to
    // start.
    DisableUI();
    level::setActive(uiContainer.skipBtn, true);
    if (player) player->setActive(false);
    if (RunValues::modeType == ModeType::Survival) {
        level::setActive(survivalMode.cutsceneManager, true);
        if (auto* c = componentOf<SurvivalCutscene>(survivalMode.cutsceneManager))
            c->StartCutscene();
    } else if (RunValues::modeType == ModeType::Hunter) {
        level::setActive(hunterMode.cutsceneManager, true);
        if (auto* c = componentOf<HunterCutscene>(hunterMode.cutsceneManager)) c->StartCutscene();
    }
}

void GamePlay::StopCutscene() {
    // The flag is cleared before the sequence is stopped, so a second press of skip, or a call
    // back from the stopping sequence, does not stop it again.
    if (std::exchange(campaignSequence_, false)) {
        if (auto* c = componentOf<CutsceneManager>(campaignCutscene)) c->StopCutscene();
        level::setActive(campaignCutscene, false);
    }
    level::setActive(uiContainer.skipBtn, false);
    if (player) player->setActive(true);
    // May open the pause dialog straight away, if the app was left while the cutscene had the main
    // canvas hidden.
    EnableUI();
    if (RunValues::modeType == ModeType::Survival)
        level::setActive(survivalMode.cutsceneManager, false);
    if (RunValues::modeType == ModeType::Hunter)
        level::setActive(hunterMode.cutsceneManager, false);
    // start() looks for this key; left in place, it would play the cutscene again on the next
    // load.
    eng::Settings::deleteKey(SettingsKeys::Cutscene);
}

void GamePlay::SkipCutscene() { StopCutscene(); }

// ---------------------------------------------------------------- head-up display

void GamePlay::EnableUI() {
    level::setActive(cfPanel, true);
    level::setActive(trackPad, true);
    level::setActive(mainCanvas, true);
    if (player) setCrosshair(true);
    // The app was left while the shot played: the pause it asked for comes now.
    if (pauseWhenBack_) {
        // Cleared first, so one departure from the app gives one pause. A level that is paused
        // already is left as it is.
        pauseWhenBack_ = false;
        if (!IsPause) PauseButtonClick();
    }
}

void GamePlay::DisableUI() {
    level::setActive(cfPanel, false);
    level::setActive(trackPad, false);
    // The hidden canvas is also what pauseOnLeave() goes by when it puts a pause off until later.
    level::setActive(mainCanvas, false);
    if (player) setCrosshair(false);
}

void GamePlay::EnableScopeOnStart() {
    // The level numbers are written here, not read from the level data, so renumbering levels
    // means changing this list too. StartLevel() calls this a second after the display comes up.
    if (RunValues::modeType != ModeType::Campaign) return;
    int n = RunValues::CurrentLevel;
    if (n == 4 || n == 7 || n == 9 || n == 22)
        if (FPSInputController* in = input(); in && in->slid) in->slid->setValue(1.3f);
}

void GamePlay::GiveScorePopUp(int score, const std::string& shotType) {
    // The score is added even when no pop-up can be shown. A score of 50 with shot type "Head"
    // reads "Head Shot  +50", and with an empty type "+ 50".
    if (ScoreManager* s = ScoreManager::instance.get()) s->AddScore(score);
    std::string text = shotType.empty() ? "+ " + std::to_string(score)
                                        : shotType + " Shot  +" + std::to_string(score);
    level::setText(uiContainer.gotScorePopUp.get(), text);
    level::setActive(uiContainer.gotScorePopUp, true);
    // Shown for a moment; a newer pop-up starts the moment again.
    cancelInvoke(Op::HideScorePopUp);
    invoke(Op::HideScorePopUp, 2);
}

void GamePlay::HideScorePopUp() { level::setActive(uiContainer.gotScorePopUp, false); }

void GamePlay::SetEnemyAlarm(std::string msg) {
    // A true alarm means that a new one may be shown. It stays false for the 3 seconds until
    // DisableEnemyAlarm(), and calls in that time are dropped along with their message.
    if (!alarm) return;
    alarm = false;
    level::setActive(uiContainer.alarmUI, true);
    // An empty message shows the alarm without text: DisableEnemyAlarm() turned the text off, and
    // only a message turns it on again.
    if (!msg.empty()) {
        level::setText(uiContainer.alarmUI.get(), msg);
        level::setTextEnabled(uiContainer.alarmUI.get(), true);
    }
    invoke(Op::DisableEnemyAlarm, 3);
}

void GamePlay::DisableEnemyAlarm() {
    level::setActive(uiContainer.alarmUI, false);
    level::setTextEnabled(uiContainer.alarmUI.get(), false);
    alarm = true;
}

void GamePlay::ShowNotifPanel(std::string msg, eng::Color colour) {
    // The same panel carries the wave number, so whichever text is set last is the one shown.
    level::setText(uiContainer.wavesPanel.get(), msg);
    level::setTextColour(uiContainer.wavesPanel.get(), colour);
    level::setActive(uiContainer.wavesPanel, true);
    invoke(Op::HideNotifPanel, 6);
}

void GamePlay::showNotifText(std::string msg) {
    ShowNotifPanel(std::move(msg), eng::Color::white());
}

void GamePlay::HideNotifPanel() { level::setActive(uiContainer.wavesPanel, false); }

// ---------------------------------------------------------------- pause dialog

void GamePlay::PauseButtonClick() {
    if (AdsManager* a = ads()) {
        a->HideSmallBanner();
        a->ShowLargeBanner();
    }
    // The flag and the time scale are changed as a pair here and in Resume(). Other methods ask
    // the flag, while the time scale is what holds the game still.
    IsPause = true;
    eng::Time::setTimeScale(0);
    level::setActive(PauseDialouge, true);
    setCrosshair(false);
}

void GamePlay::Resume() {
    if (AdsManager* a = ads()) {
        a->ShowSmallBanner();
        a->HideLargeBanner();
    }
    eng::Time::setTimeScale(1);
    IsPause = false;
    level::setActive(PauseDialouge, false);
    setCrosshair(true);
}

void GamePlay::pauseOnLeave(eng::AppEvent e) {
    if (e != eng::AppEvent::FocusLost && e != eng::AppEvent::EnteringBackground) return;
    // Leaving the app can report both lost focus and the move to the background; the second report
    // finds the pause in place and does nothing.
    if (IsPause || (PauseDialouge && PauseDialouge->activeSelf())) return;
    // A bullet camera shot hides the head-up canvas, and with it the pause
    // dialog: it plays out first, then the level pauses.
    if (mainCanvas && !mainCanvas->activeSelf())
        pauseWhenBack_ = true;
    else
        PauseButtonClick();
}

void GamePlay::BackPressed() {
    // Each press deals with one layer: open settings close first, then the pause dialog, and only
    // with neither open does the press pause the game.
    if (SettingsScreen::CloseOpen()) return;  // the settings over the pause dialog go first
    if (PauseDialouge && PauseDialouge->activeSelf())
        Resume();
    else if (!IsPause)  // not while the briefing waits
        PauseButtonClick();
}

void GamePlay::mainmenu() {
    // The time scale belongs to the engine, not to this scene, so the 0 set by the pause is undone
    // before the menu loads.
    eng::Time::setTimeScale(1);
    IsPause = false;
    eng::SceneManager::loadScene(SceneNames::MainMenu);
}

void GamePlay::Restart() {
    if (AdsManager* a = ads()) a->HideLargeBanner();
    eng::Time::setTimeScale(1);
    eng::SceneManager::loadScene(SceneNames::GameplayScene);
}

void GamePlay::gotogunselection() { eng::SceneManager::loadScene(SceneNames::VehicleSelection); }

// ---------------------------------------------------------------- kills

void GamePlay::EnemyKilled(eng::GameObject& obj) {
    switch (RunValues::modeType) {
        case ModeType::Hunter:
            // Counts every hunting kill for the display. Whether the animal was the wanted one is
            // left to the objective manager.
            EnemyCount += 1;
            level::setText(uiContainer.huntingRecordText.get(), std::to_string(EnemyCount));
            if (hunterMode.objectiveManager)
                hunterMode.objectiveManager->ObjectiveTargetKilled(obj);
            return;  // a hunting kill alerts nobody
        case ModeType::Campaign:
            if (Levels* L = currentLevel()) {
                bool listed = false;
                // Names may repeat in the list: with two entries of one name at 0 and 2, the kill
                // passes the first and lowers the second to 1. A kill lowers at most one entry.
                for (size_t i = 0; i < L->targets.size(); ++i) {
                    Targets& tg = L->targets[i];
                    if (tg.targetName != obj.name) continue;
                    listed = true;
                    if (tg.targetCount <= 0) continue;
                    tg.targetCount -= 1;
                    targetCount -= 1;
                    // Only kills that lowered an open count reach the outcome screen as targets;
                    // surplus ones are left out.
                    RunValues::levelResult.targets += 1;
                    if (targetManager)
                        targetManager->UpdateTarget(static_cast<int>(i), tg.targetCount);
                    break;
                }
                // A target whose count is used up still counts as listed, so shooting one more of
                // it is no failure. Only a name missing from the list is, and only where the level
                // forbids other kills.
                if (!listed && L->noOtherKills) {
                    SetFailMessage("You shot the wrong target");
                    invoke(Op::gameover, 5);
                }
                // The total covers all kinds, so the level is won when the last open kind reaches
                // zero. The score is copied now, before levelcomplete() adds its 100 to the score
                // manager.
                if (targetCount <= 0) {
                    RunValues::Score = ScoreManager::instance ? ScoreManager::instance->Score : 0;
                    invoke(Op::levelcomplete, 5);
                }
            }
            break;
        case ModeType::Survival:
            countSurvivalEnd();
            break;
    }
    NotifyObserver();
}

// Changes nothing and must be asked before EnemyKilled() counts the same target; afterwards the
// counts have moved on and the answer no longer fits.
bool GamePlay::IsLastKill(const eng::GameObject& obj) {
    switch (RunValues::modeType) {
        case ModeType::Hunter: {
            if (!hunterMode.objectiveManager) return false;
            int left = 0;
            bool wanted = false;
            const auto& om = *hunterMode.objectiveManager;
            // Adds up what is still wanted: amounts 1 and 0 leave 1, so a kill of the first name
            // is the last, while 1 and 1 leave 2 and it is not. Negative amounts count as 0 so
            // they cannot hide an open one. The names are a separate list that may be shorter,
            // hence the index check.
            for (size_t i = 0; i < om.targetsInLine.size(); ++i) {
                left += std::max(0, om.targetsInLine[i].amount);
                if (i < om.targetNames.size() && om.targetNames[i] == obj.name &&
                    om.targetsInLine[i].amount > 0)
                    wanted = true;
            }
            return wanted && left == 1;
        }
        case ModeType::Campaign: {
            // One target left in total is not enough: the object must also bear the name of the
            // entry that is still open, or any bystander would pass for the last kill.
            if (targetCount != 1) return false;
            const Levels* L = currentLevel();
            if (!L) return false;
            for (const Targets& tg : L->targets)
                if (tg.targetName == obj.name && tg.targetCount > 0) return true;
            return false;
        }
        case ModeType::Survival:
            // The + 1 stands for the kill being asked about: with a quota of 10 and 9 counted,
            // this one is the last. Once the wave has ended no further kill qualifies.
            return !survivalMode.waveEnded &&
                   survivalMode.enemyKilled + 1 >= survivalMode.waveQuota(enemyWaves);
    }
    return false;
}

// Kills and removals past the quota (survivors of an earlier wave) must not
// open the panel twice, nor a wave that missed "equal" stay open for ever.
void GamePlay::countSurvivalEnd() {
    survivalMode.enemyKilled += 1;
    if (!survivalMode.waveEnded && survivalMode.enemyKilled >= survivalMode.waveQuota(enemyWaves)) {
        // Set at once, since the panel appears only a second later. With a quota of 10, an
        // eleventh kill within that second is counted but opens nothing.
        survivalMode.waveEnded = true;
        startRoutine(ActiveCompletedPanel());
    }
}

// An enemy that leaves without being shot still uses up its place in the wave; otherwise the quota
// would wait for a kill that cannot come. Unlike EnemyKilled(), this alerts nobody.
void GamePlay::EnemyRemoved(eng::GameObject&) {
    if (RunValues::modeType == ModeType::Survival) countSurvivalEnd();
}

// Reaching an objective is treated in full as a kill of its object, with the same counting, alerts
// and endings.
void GamePlay::ObjectiveAcheived(eng::GameObject& obj) { EnemyKilled(obj); }

void GamePlay::CivilianKilled() {
    // The reason is in place before the event goes out, so listeners and the delayed gameover()
    // both find it.
    SetFailMessage("Civilian has been killed");
    if (EventManager* ev = EventManager::instance.get())
        ev->CivilianKilled.invoke();
    else
        onCivilianKilledEvent();  // without the level's event holder the kill must still fail the
                                  // level
}

void GamePlay::onCivilianKilledEvent() { invoke(Op::gameover, 5); }

void GamePlay::NotifyObserver() {
    // The enemies are told whom to react to, so without a player nobody is alerted.
    if (player) observer.NotifyAlert(*player);
}

// ---------------------------------------------------------------- survival waves, hunting targets

void GamePlay::ShowEnemyWaveUI() {
    // Does more than show a panel: it begins the next wave, raising the number, the difficulty and
    // the timer. It must therefore be called once per wave and not just to show the number again.
    level::setActive(uiContainer.wavesPanel, true);
    invoke(Op::HideEnemyWaveUI, 3);
    enemyWaves += 1;
    level::setText(uiContainer.wavesPanel.get(), "Wave  " + std::to_string(enemyWaves));
    if (SharkSpawner* s = survivalSpawner()) s->IncreaseDifficulty();
    if (TimerScript* t = levelTimer()) t->RunTimer();
    level::logEvent("Survival_Wave_" + std::to_string(enemyWaves));
}

void GamePlay::HideEnemyWaveUI() { level::setActive(uiContainer.wavesPanel, false); }

eng::Routine GamePlay::ActiveCompletedPanel() {
    // The rest runs a second after the last kill, so the final shot is seen before the panel and
    // the advertisement cover it. The timer is stopped only then.
    co_await eng::WaitForSeconds{1};
    if (AdsManager* a = ads()) {
        a->HideSmallBanner();
        a->ShowLargeBanner();
        a->ShowInterstitial();
    }
    level::setActive(uiContainer.survivalWaveCompletePanel, true);
    if (TimerScript* t = levelTimer()) t->StopTimer();
}

void GamePlay::NextSurvivalWave() {
    if (AdsManager* a = ads()) {
        a->ShowSmallBanner();
        a->HideLargeBanner();
    }
    level::setActive(uiContainer.survivalWaveCompletePanel, false);
    if (SharkSpawner* s = survivalSpawner()) s->StartAutoSpawner();
    if (TimerScript* t = levelTimer()) t->RunTimer();
    ShowEnemyWaveUI();
    // Cleared together with the flag: left at the old total, the count would meet the new wave's
    // quota after too few kills. Kills beyond the last quota are not carried over.
    survivalMode.enemyKilled = 0;
    survivalMode.enemyGenerate = 0;
    survivalMode.waveEnded = false;
}

void GamePlay::NextHuntingTarget() {
    if (AdsManager* a = ads()) {
        a->ShowSmallBanner();
        a->HideLargeBanner();
    }
    level::setActive(uiContainer.huntingTargetCompletePanel, false);
    // ShowHuntingResult() stopped this spawner; without a restart no animals would come for the
    // next target.
    if (SharkSpawner* s = huntingSpawner()) s->StartAutoSpawner();
}

void GamePlay::TimerStopped(float seconds, const std::string& shown) {
    // Kept for ModeGameOver(), which compares it with the stored best. The best shown below is the
    // one held at this moment, cut to whole seconds: 75.9 counts as 75.
    survivalRecord = seconds;
    level::setText(uiContainer.yourSurvivalTimeText.get(), shown);
    float best = SingltonClass::Instance ? SingltonClass::Instance->data.survivalRecord : 0;
    level::setText(uiContainer.survivalRecordText.get(),
                   level::timeSpan(static_cast<long long>(best)));
}

void GamePlay::ShowHuntingResult(bool complete) {
    level::setActive(
        complete ? uiContainer.huntingTargetCompletePanel : uiContainer.huntingTargetMissedPanel,
        true);
    // A missed target is the assumed reason. ModeGameOver() calls this method first and then
    // changes the reason to a death.
    if (!complete) showHuntingMissReason(false);
    if (SharkSpawner* s = huntingSpawner()) s->StopSpawner();
}

// The missed panel says why: a hunter killed by a beast was not told "wrong animal".
void GamePlay::showHuntingMissReason(bool died) {
    level::setActive(uiContainer.huntingWrongKillReason, !died);
    level::setActive(uiContainer.huntingDeathReason, died);
}

// ---------------------------------------------------------------- revive, end of level

void GamePlay::ShowAdToRevive() {
    if (AdsManager* a = ads()) {
        // Names the purpose before the advertisement is shown, so the manager already knows what
        // the reward is for. Without an advertising manager the button does nothing.
        a->currentAdCall = AdCalling::revivePlayer;
        a->ShowRewarded();
    }
}

void GamePlay::Revive() {
    if (RunValues::modeType == ModeType::Survival) {
        if (AdsManager* a = ads()) {
            a->ShowSmallBanner();
            a->HideLargeBanner();
        }
        level::setActive(uiContainer.survivalRecordPanel, false);
        // Undoes what ModeGameOver() and PlayerDied() switched off. The panel comes back before
        // RunTimer() because the timer sits on it.
        level::setActive(uiContainer.timerPanel, true);
        if (TimerScript* t = levelTimer()) t->RunTimer();
        if (SharkSpawner* s = survivalSpawner()) {
            s->StartAutoSpawner();
            s->SurvivalRevive();
        }
        level::setActive(cfPanel, true);
        revivePlayer();
    } else if (RunValues::modeType == ModeType::Hunter) {
        if (AdsManager* a = ads()) {
            a->ShowSmallBanner();
            a->HideLargeBanner();
        }
        level::setActive(uiContainer.huntingTargetMissedPanel, false);
        if (SharkSpawner* s = huntingSpawner()) s->StartAutoSpawner();
        level::setActive(cfPanel, true);
        // A hunter killed by a beast comes back too, not only a missed objective.
        if (player && !player->activeSelf()) revivePlayer();
    }
    level::logEvent("RewardedAd_Revive");
}

void GamePlay::revivePlayer() {
    // Without a DamageManager there is no health to restore, and the player stays as it is.
    DamageManager* dm = componentOf<DamageManager>(player);
    if (!dm) return;
    // The health value, the dead flag and the full bar are set before the player is switched on,
    // so nothing that runs on activation still sees a dead player.
    dm->hp = 200;
    dm->dead = false;  // the revived player can die again
    level::setFill(dm->healthBarFiller.get(), 1);
    if (player) player->setActive(true);
    if (playerDeadBody) eng::destroy(*playerDeadBody);
}

void GamePlay::PlayerDied() {
    level::setActive(cfPanel, false);
    SetFailMessage("You are dead ! Try again ?");
    // Survival time ends with the player's life, not with the death sequence after it.
    if (RunValues::modeType == ModeType::Survival)
        if (TimerScript* t = levelTimer()) t->StopTimer();
    // The body's own death sequence hands over after 6 seconds; without a body
    // the level controller does it, so the death always ends the mode.
    DamageManager* dm = componentOf<DamageManager>(player);
    if (!dm || dm->deadbody.empty()) invoke(Op::ModeGameOver, 6);
}

void GamePlay::ModeGameOver() {
    switch (RunValues::modeType) {
        case ModeType::Survival: {
            if (AdsManager* a = ads()) {
                a->HideSmallBanner();
                a->ShowLargeBanner();
            }
            level::setActive(uiContainer.survivalRecordPanel, true);
            level::setActive(uiContainer.timerPanel, false);
            // Stopped before the comparison below, which reads survivalRecord, the field that
            // TimerStopped() fills.
            if (TimerScript* t = levelTimer()) t->StopTimer();
            if (SharkSpawner* s = survivalSpawner()) s->StopSpawner();
            if (SingltonClass* holder = SingltonClass::Instance.get()) {
                // Only a longer time replaces the record: with 90 stored, a run of 75 leaves it at
                // 90. The data is saved either way.
                if (survivalRecord > holder->data.survivalRecord)
                    holder->data.survivalRecord = survivalRecord;
                try {
                    SaveLoadManager::SaveData(holder->data);
                } catch (const std::exception& e) {
                    // A failed save is logged and the record panel stays usable; the new best is
                    // kept in the data holder in memory.
                    eng::logError(
                        std::string("GamePlay: the survival record could not be saved: ") +
                        e.what());
                }
            }
            break;
        }
        case ModeType::Campaign:
            // A campaign level offers no revive, so a death goes straight to the outcome screen.
            gameover();
            break;
        case ModeType::Hunter:
            // The missed panel offers the revive; the corpse stays until then.
            ShowHuntingResult(false);
            // Must follow ShowHuntingResult(), which has just set the other reason.
            showHuntingMissReason(true);
            break;
    }
}

void GamePlay::gameover() {
    // The player's death and the escape zone write the field itself; the
    // outcome screen reads the copy that outlives this scene.
    SetFailMessage(failMessage);
    // Raised before the load begins, so the outcome screen is sure to find it.
    RunValues::levelfail = true;
    IsPause = false;
    eng::SceneManager::loadSceneAsync(SceneNames::GameOver);
}

void GamePlay::levelcomplete() {
    if (ScoreManager* s = ScoreManager::instance.get()) {
        // Head shots and longest shot are read here at the end, while the targets were counted
        // kill by kill. Without a score manager these two keep the empty values set in awake().
        s->AddScore(100);
        RunValues::levelResult.headShots = s->HeadShots;
        RunValues::levelResult.longestShot = s->BestDistance;
    }
    RunValues::leveldone = true;
    eng::SceneManager::loadSceneAsync(SceneNames::GameOver);
}

void GamePlay::NextScene() { levelcomplete(); }

// ---------------------------------------------------------------- first-play hints

void GamePlay::ShowSliderPanel() { startRoutine(sliderHint()); }

eng::Routine GamePlay::sliderHint() {
    // Control goes back to the engine here, and the swipe hint stays up until the routine resumes
    // 3 seconds later and puts the slider hint in its place.
    co_await eng::WaitForSeconds{3};
    level::setActive(uiContainer.swipePanel, false);
    level::setActive(uiContainer.sliderPanel, true);
}

void GamePlay::ShowShootPanel() {
    startRoutine(shootHint());
    // Stored as soon as the last hint begins, so a player who leaves in the middle of it is not
    // shown the hints again.
    eng::Settings::setInt(SettingsKeys::firstPlay, 1);
}

eng::Routine GamePlay::shootHint() {
    level::setActive(uiContainer.sliderPanel, false);
    co_await eng::WaitForSeconds{1};
    if (FPSInputController* in = input()) {
        // The view is put back to its starting state before the shooting hint: slider at 0, zoom
        // picture off and the look angles at zero.
        if (in->slid) in->slid->setValue(0);
        level::setActive(in->zoomimage, false);
    }
    if (FPSController* look = componentOf<FPSController>(player)) {
        // Both pairs of angles are cleared together, so that no old turn is left in one while the
        // other is at zero.
        look->rotationX = look->rotationY = 0;
        look->rotationXtemp = look->rotationYtemp = 0;
    }
    level::setActive(uiContainer.shootPanel, true);
    co_await eng::WaitForSeconds{3};
    level::setActive(uiContainer.shootPanel, false);
}

void GamePlay::firstfiredone() { FirstFire = true; }

void GamePlay::ShowAmmoEnded(bool shown) { level::setActive(AmmoEnded, shown); }

// ---------------------------------------------------------------- enemy list, bullet time

void GamePlay::RegisterObserver(eng::GameObject& obj) {
    // An object without an EnemyAI adds an empty entry; the loops over the list test each entry
    // and pass over it.
    observer.observers.push_back(obj.getComponent<EnemyAI>());
}

void GamePlay::FreezeAll() {
    // Registered enemies, sharks and pooled characters are three separate groups. UnFreezeAll()
    // has to cover the same three, or one of them would stay frozen after bullet time.
    observer.Freeze();
    SharkAI::FreezeAll();
    if (NPCPoolManager* pool = NPCPoolManager::instance.get()) pool->FreezeAll();
}

void GamePlay::UnFreezeAll() {
    observer.UnFreeze();
    SharkAI::UnFreezeAll();
    if (NPCPoolManager* pool = NPCPoolManager::instance.get()) pool->UnFreezeAll();
}

void GamePlay::Observer::NotifyAlert(eng::GameObject& p) {
    for (auto& e : observers)
        if (e) e->Alert(p);
}
void GamePlay::Observer::Freeze() {
    for (auto& e : observers)
        if (e) e->Freeze();
}
void GamePlay::Observer::UnFreeze() {
    for (auto& e : observers)
        if (e) e->UnFreeze();
}
