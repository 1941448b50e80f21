/*
 * Lets the player pick a mode and carries it to the next scene in RunValues::modeType. awake()
 * resets that value to campaign, start() sets up the locks and highlights, and the three mode
 * buttons go through choose(), which applies the lock rule. Select() shows the overlay and hands
 * over to confirm(), which waits, then loads the level screen or the level itself. Once Select()
 * or BackBtn() has set leaving_, the mode is fixed and neither can start again.
 */
#include "game/frontend/ModeSelection.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/settings.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/data/SceneNames.hpp"
#include "game/data/SettingsKeys.hpp"
#include "game/data/SingltonClass.hpp"
#include "game/frontend/LoadingOverlay.hpp"
#include "game/frontend/ScreenHelpers.hpp"
#include "game/services/AdsManager.hpp"

ENG_REGISTER(ModeSelection)

void SelectedModes::describe(eng::TypeBuilder<SelectedModes>& t) {
    t.field("modeImage", &SelectedModes::modeImage).field("modeDesc", &SelectedModes::modeDesc);
}

void ModeSelection::describe(eng::TypeBuilder<ModeSelection>& t) {
    t.field("selectImages", &ModeSelection::selectImages)
        .field("modeImage", &ModeSelection::modeImage)
        .field("modeDescription", &ModeSelection::modeDescription)
        .field("selectedModes", &ModeSelection::selectedModes)
        .field("Loading", &ModeSelection::Loading)
        .field("buttonSound", &ModeSelection::buttonSound)
        .field("campaignClickPanel", &ModeSelection::campaignClickPanel)
        .field("selectClickPanel", &ModeSelection::selectClickPanel)
        .field("huntingLock", &ModeSelection::huntingLock)
        .field("survivalLock", &ModeSelection::survivalLock)
        .op("SelectSurvivalMode", &ModeSelection::SelectSurvivalMode)
        .op("SelectHunterMode", &ModeSelection::SelectHunterMode)
        .op("SelectCampaign", &ModeSelection::SelectCampaign)
        .op("Select", &ModeSelection::Select)
        .op("BackBtn", &ModeSelection::BackBtn);
}

// Both limits are inclusive: 10 unlocked levels keep hunting closed and 11 open it, while survival
// opens at 21. Campaign breaks out of the switch and is open whatever the count.
bool ModeSelection::IsOpen(ModeType m, int unlocked) {
    switch (m) {
        case ModeType::Hunter:
            return unlocked >= kHuntingLevels;
        case ModeType::Survival:
            return unlocked >= kSurvivalLevels;
        case ModeType::Campaign:
            break;
    }
    return true;
}

// The run value outlives the screen, so a hunting or survival choice from an earlier visit is
// cleared before start() runs.
void ModeSelection::awake() { RunValues::modeType = ModeType::Campaign; }

void ModeSelection::start() {
    // The mode's enum value is its index in the list, so the order of selectImages must follow
    // ModeType.
    for (size_t i = 0; i < selectImages.size(); ++i)
        show(selectImages[i], i == static_cast<size_t>(ModeType::Campaign));
    show(campaignClickPanel, firstPlay());
    int unlocked = levelsUnlocked();
    show(huntingLock, !IsOpen(ModeType::Hunter, unlocked));
    show(survivalLock, !IsOpen(ModeType::Survival, unlocked));
    choose(ModeType::Campaign);
}

void ModeSelection::update() {
    if (eng::Input::getKeyDown(eng::Key::Escape)) BackBtn();
}

// The click sounds even when the mode is locked; choose() then leaves the earlier choice standing.
void ModeSelection::SelectSurvivalMode() {
    PlayButtonSound(*this, buttonSound);
    choose(ModeType::Survival);
}

void ModeSelection::SelectHunterMode() {
    PlayButtonSound(*this, buttonSound);
    choose(ModeType::Hunter);
}

void ModeSelection::SelectCampaign() {
    PlayButtonSound(*this, buttonSound);
    choose(ModeType::Campaign);
    // On the first play the hint moves on from the campaign button to the select button.
    if (firstPlay()) {
        show(campaignClickPanel, false);
        show(selectClickPanel, true);
    }
}

void ModeSelection::choose(ModeType m) {
    // The locks are the rule, not only a picture: a locked mode stays unchosen
    // whichever control asks for it.
    if (leaving_ || !IsOpen(m, levelsUnlocked())) return;
    RunValues::modeType = m;
    auto i = static_cast<size_t>(m);
    for (size_t k = 0; k < selectImages.size(); ++k) show(selectImages[k], k == i);
    // If the list has no entry for this mode, the choice and highlight still change, but the
    // picture and description stay those of the previous mode.
    if (i < selectedModes.size()) {
        if (modeImage) modeImage->sprite = selectedModes[i].modeImage;
        if (modeDescription) modeDescription->text = selectedModes[i].modeDesc;
    }
}

void ModeSelection::Select() {
    if (leaving_) return;  // a second press while the first one waits switches once
    leaving_ = true;
    PlayButtonSound(*this, buttonSound);
    // Show() rather than Open(): it covers the screen during the wait without marking a switch as
    // started, so the Open() call in confirm() is still accepted.
    if (LoadingOverlay* o = OverlayOf(Loading)) o->Show();
    startRoutine(confirm());
}

// Reading modeType after the wait is sound because choose() refuses changes once leaving_ is set.
eng::Routine ModeSelection::confirm() {
    co_await eng::WaitForSeconds{1};
    if (AdsManager::instance) AdsManager::instance->ShowInterstitial();
    eng::Settings::setInt(SettingsKeys::Cutscene, 1);
    std::string_view next = SceneNames::LevelSelection;
    // Campaign goes to the level screen and keeps the banner, which LevelSelection::PlayGame hides
    // later. The other modes enter gameplay directly, so it has to be hidden here.
    if (RunValues::modeType != ModeType::Campaign) {
        if (AdsManager::instance) AdsManager::instance->HideLargeBanner();
        next = SceneNames::GameplayScene;
    }
    if (LoadingOverlay* o = OverlayOf(Loading))
        o->Open(next, false);
    else
        eng::SceneManager::loadScene(next);
}

// Leaves at once, without the one-second wait, the interstitial or the "Cutscene" setting that
// confirm() brings. After Select() it does nothing, so the two cannot load competing scenes.
void ModeSelection::BackBtn() {
    if (leaving_) return;
    leaving_ = true;
    PlayButtonSound(*this, buttonSound);
    if (LoadingOverlay* o = OverlayOf(Loading))
        o->Open(SceneNames::Mainmenu, false);
    else
        eng::SceneManager::loadScene(SceneNames::Mainmenu);
}
