/*
 * Runs the terms screen along one of two branches that start() picks from the stored setting. On a
 * first visit showAccept uncovers the button, the press calls Accepted, and from there requestAds
 * hands over to openMainMenu. On a returning visit passOn does the rest alone. Both branches set
 * accepted_, so a press counts once at most, and not at all once passOn is under way.
 */
#include "game/frontend/termandcondition.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/core/time.hpp"
#include "engine/platform/settings.hpp"
#include "game/data/SceneNames.hpp"
#include "game/data/SettingsKeys.hpp"
#include "game/frontend/ScreenHelpers.hpp"
#include "game/services/AdsManager.hpp"

ENG_REGISTER(termandcondition)

void termandcondition::describe(eng::TypeBuilder<termandcondition>& t) {
    t.field("privacypolicyPannel", &termandcondition::privacypolicyPannel)
        .field("Accept", &termandcondition::Accept)
        .field("loadingAdPanel", &termandcondition::loadingAdPanel)
        .field("buttonSound", &termandcondition::buttonSound)
        .op("Accepted", &termandcondition::Accepted);
}

void termandcondition::start() {
    eng::Time::setTimeScale(1);
    if (eng::Settings::getInt(SettingsKeys::termsAccepted) == 1) {
        if (privacypolicyPannel) privacypolicyPannel->setActive(false);
        accepted_ = true;
        if (loadingAdPanel) loadingAdPanel->setActive(true);
        startRoutine(passOn());
        return;
    }
    if (Accept) Accept->setActive(false);
    if (privacypolicyPannel) privacypolicyPannel->setActive(true);
    startRoutine(showAccept());
}

eng::Routine termandcondition::showAccept() {
    co_await eng::WaitForSeconds{2};
    if (Accept) Accept->setActive(true);
}

void termandcondition::Accepted() {
    if (accepted_) return;  // one press starts one chain of requests and one switch
    accepted_ = true;
    PlayButtonSound(*this, buttonSound);
    // Stored at the press, ahead of the waits in requestAds, so a later start() reads 1 and takes
    // the short branch.
    eng::Settings::setInt(SettingsKeys::termsAccepted, 1);
    if (privacypolicyPannel) privacypolicyPannel->setActive(false);
    if (loadingAdPanel) loadingAdPanel->setActive(true);
    startRoutine(requestAds());
}

eng::Routine termandcondition::requestAds() {
    co_await eng::WaitForSeconds{2};
    // The instance is tested anew after each wait; without a manager the request is skipped and
    // the menu still opens.
    if (AdsManager::instance) AdsManager::instance->RequestSmallBanner();
    co_await eng::WaitForSeconds{1};
    if (AdsManager::instance) AdsManager::instance->RequestLargeBanner();
    startRoutine(openMainMenu());
}

// A returning player has seen the terms: the same requests, without the waits.
eng::Routine termandcondition::passOn() {
    if (AdsManager::instance) {
        AdsManager::instance->RequestSmallBanner();
        AdsManager::instance->RequestLargeBanner();
    }
    // Puts the scene change off to a later frame, so it is not asked for from within start().
    co_await eng::NextFrame{};
    eng::SceneManager::loadScene(SceneNames::Mainmenu);
}

// The last of the waits: 2 + 1 + 2 makes five seconds from the press to the menu.
eng::Routine termandcondition::openMainMenu() {
    co_await eng::WaitForSeconds{2};
    eng::SceneManager::loadScene(SceneNames::Mainmenu);
}
