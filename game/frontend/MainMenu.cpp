/*
 * Sets up the menu in start() from defaults, stored settings and the progress record, then reacts
 * to button presses and Escape. Panels are simply shown or hidden, and update() reads their
 * visibility instead of keeping a state of its own. Leaving for another screen goes through the
 * loading overlay, which also tells whether a switch is already running. The record is shared
 * through SingltonClass, and this class writes it to disk only in quit().
 */
#include "game/frontend/MainMenu.hpp"

#include "engine/audio/audio_listener.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/device.hpp"
#include "engine/platform/links.hpp"
#include "engine/platform/log.hpp"
#include "engine/platform/settings.hpp"
#include "engine/render/quality_settings.hpp"
#include "engine/ui/text.hpp"
#include "game/data/Global.hpp"
#include "game/data/SaveLoadManager.hpp"
#include "game/data/SceneNames.hpp"
#include "game/data/SettingsKeys.hpp"
#include "game/data/SingltonClass.hpp"
#include "game/frontend/LoadingOverlay.hpp"
#include "game/frontend/ScreenHelpers.hpp"
#include "game/frontend/SettingsScreen.hpp"
#include "game/frontend/termandcondition.hpp"
#include "game/services/AdsManager.hpp"

ENG_REGISTER(MainMenu)

void MainMenu::describe(eng::TypeBuilder<MainMenu>& t) {
    t.field("soundoff", &MainMenu::soundoff)
        .field("soundon", &MainMenu::soundon)
        .field("Rateus", &MainMenu::Rateus)
        .field("deviceInfo", &MainMenu::deviceInfo)
        .field("quitPanel", &MainMenu::quitPanel)
        .field("settingsPanel", &MainMenu::settingsPanel)
        .field("playButtonClickPanel", &MainMenu::playButtonClickPanel)
        .field("loading", &MainMenu::loading)
        .field("buttonSound", &MainMenu::buttonSound)
        .field("balanceText", &MainMenu::balanceText)
        .field("DiamondText", &MainMenu::DiamondText)
        .op("soundonfun", &MainMenu::soundonfun)
        .op("soundoffun", &MainMenu::soundoffun)
        .op("Play", &MainMenu::Play)
        .op("GunSelection", &MainMenu::GunSelection)
        .op("RateUs", &MainMenu::RateUs)
        .op("MoreApp", &MainMenu::MoreApp)
        .op("QuitPanel", &MainMenu::QuitPanel)
        .op("NoQuit", &MainMenu::NoQuit)
        .op("quit", &MainMenu::quit)
        .op("OpenSettings", &MainMenu::OpenSettings)
        .op("CloseSettings", &MainMenu::CloseSettings)
        .op("SetQuality", &MainMenu::SetQuality)
        .op("SetGraphics", &MainMenu::SetGraphics);
}

void MainMenu::start() {
    // The time scale is engine-wide, so a value set by another scene would otherwise carry over
    // into the menu.
    eng::Time::setTimeScale(1);
    eng::Device::setTargetFrameRate(eng::Device::kDefaultFrameRate);
    // Anything but "muted" is sound on, so a stray stored value never leaves
    // both switches shown or neither.
    bool muted = eng::Settings::getInt(SettingsKeys::sound) == 1;
    eng::AudioListener::setVolume(muted ? 0.0f : 1.0f);
    show(soundoff, !muted);
    show(soundon, muted);
    // The flag is static and outlives this menu: once it is true, coming back here starts no
    // further request.
    if (!termandcondition::firstLaunch) {
        startRoutine(requestInterstitial());
        termandcondition::firstLaunch = true;
    }
    // An absent key reads 0, so a new install shows the hint.
    show(playButtonClickPanel, eng::Settings::getInt(SettingsKeys::firstPlay) == 0);
    eng::Device::setSleepTimeout(eng::Device::kNeverSleep);
    // The player's settings over the defaults above: quality, frame-rate cap, volumes.
    SettingsScreen::ApplyStored();
    // This class fills the two texts only here; a later change to the record does not show until
    // the screen starts again.
    if (SingltonClass::Instance) {
        const GameData& d = SingltonClass::Instance->data;
        if (balanceText) balanceText->text = "$" + std::to_string(d.balance);
        if (DiamondText) DiamondText->text = std::to_string(d.Diamonds);
    }
}

// One press closes one panel, tested in the order quit, settings, rating. While a switch is
// loading the key is ignored, so no panel opens over the overlay.
void MainMenu::update() {
    if (!eng::Input::getKeyDown(eng::Key::Escape)) return;
    if (LoadingOverlay* o = OverlayOf(loading); o && o->switching()) return;
    if (shown(quitPanel))
        NoQuit();
    else if (shown(settingsPanel))
        CloseSettings();
    else if (shown(Rateus))
        show(Rateus, false);
    else
        QuitPanel();
}

eng::Routine MainMenu::requestInterstitial() {
    co_await eng::WaitForSeconds{1};
    // Tested after the wait, because the manager may appear or go away during that second.
    if (AdsManager::instance) AdsManager::instance->RequestInterstitial();
}

void MainMenu::click() { PlayButtonSound(*this, buttonSound); }

// Applies the volume at once and stores 0, so the next start() finds the sound on and shows the
// same switch.
void MainMenu::soundonfun() {
    click();
    eng::AudioListener::setVolume(1);
    show(soundoff, true);
    show(soundon, false);
    eng::Settings::setInt(SettingsKeys::sound, 0);
}

// The mirror of soundonfun(): it stores 1, the one value start() takes as muted.
void MainMenu::soundoffun() {
    click();
    eng::AudioListener::setVolume(0);
    show(soundon, true);
    show(soundoff, false);
    eng::Settings::setInt(SettingsKeys::sound, 1);
}

void MainMenu::Play() {
    click();
    // Without an overlay the press only clicks. The result of Open is not needed, since a second
    // press during a load changes nothing.
    if (LoadingOverlay* o = OverlayOf(loading)) o->Open(SceneNames::ModeSelection);
}

void MainMenu::GunSelection() {
    click();
    LoadingOverlay* o = OverlayOf(loading);
    // Must come before the banner call: a press that cannot lead to a switch would otherwise still
    // hide the banner.
    if (!o || o->switching()) return;
    if (AdsManager::instance) AdsManager::instance->HideLargeBanner();
    o->Open(SceneNames::VehicleSelection);
}

void MainMenu::RateUs() {
    click();
    show(Rateus, true);
}

void MainMenu::MoreApp() {
    click();
    eng::links::open(Global::MoreappsLink());
}

void MainMenu::QuitPanel() {
    click();
    show(quitPanel, true);
}

void MainMenu::NoQuit() {
    click();
    show(quitPanel, false);
}

void MainMenu::quit() {
    click();
    // What the record holds is kept: the last reward, the last purchase.
    if (SingltonClass::Instance) {
        // A failed save is logged and the game still quits; an exception let through here would
        // skip the quit call.
        try {
            SaveLoadManager::SaveData(SingltonClass::Instance->data);
        } catch (const std::exception& e) {
            eng::logError(std::string("Quitting without saving: ") + e.what());
        }
    }
    eng::Device::quit();
}

void MainMenu::OpenSettings() {
    click();
    // Fills the memory line before the panel becomes visible.
    SetQuality();
    show(settingsPanel, true);
}

void MainMenu::CloseSettings() {
    click();
    show(settingsPanel, false);
}

// Refreshes just the memory line; the quality level itself changes in SetGraphics.
void MainMenu::SetQuality() {
    if (!deviceInfo) return;
    if (auto* t = deviceInfo->getComponent<eng::ui::Text>())
        t->text = "RAM : " + std::to_string(eng::Device::systemMemorySize());
}

// Choice 1 gives level 1 and choice 2 gives level 3. Any other choice gives -1, on which
// SetGraphics returns without a click sound.
int MainMenu::QualityOfChoice(int choice) {
    switch (choice) {
        case 2:
            return 3;
        case 1:
            return 1;
        default:
            return -1;
    }
}

void MainMenu::SetGraphics(int choice) {
    int level = QualityOfChoice(choice);
    if (level < 0) return;
    click();
    // The level is stored only after the engine accepts it, so a refused one leaves the earlier
    // choice in the settings.
    if (!eng::QualitySettings::setQualityLevel(level)) return;
    eng::Settings::setInt(SettingsKeys::graphicsQuality, level);
}
