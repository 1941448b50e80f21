/*
 * Runs the outcome screen: it takes the finished level's result from RunValues, pays and saves the
 * reward or shows the failure, and then decides which panels, buttons and advertisements appear.
 * Each payment passes through credit, which raises both the progress record and the totals that
 * the count-up shows. A rewarded video can pay the same reward once more; completed_, adAsked_,
 * pendingDouble_ and doubled_ carry that offer between the button, update and DoubleReward.
 * Navigation goes through leave, so only the first accepted press changes the scene.
 */
#include "game/level/GameOver.hpp"

#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>

#include "engine/core/scene_manager.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/links.hpp"
#include "engine/platform/log.hpp"
#include "engine/platform/settings.hpp"
#include "engine/ui/button.hpp"
#include "game/data/Global.hpp"
#include "game/data/RunValues.hpp"
#include "game/data/SaveLoadManager.hpp"
#include "game/data/SceneNames.hpp"
#include "game/data/SettingsKeys.hpp"
#include "game/data/SingltonClass.hpp"
#include "game/level/LevelHelpers.hpp"
#include "game/services/AdsManager.hpp"

ENG_REGISTER(GameOver)

eng::Ref<GameOver> GameOver::Instance;

void GameOver::describe(eng::TypeBuilder<GameOver>& t) {
    t.field("LevelcompleteDialouge", &GameOver::LevelcompleteDialouge)
        .field("LevelfailedDialouge", &GameOver::LevelfailedDialouge)
        .field("levelfailedtxt", &GameOver::levelfailedtxt)
        .field("LevelRewardText", &GameOver::LevelRewardText)
        .field("diamondrewardText", &GameOver::diamondrewardText)
        .field("diamondreward", &GameOver::diamondreward)
        .field("doubleRewardButton", &GameOver::doubleRewardButton)
        .field("nextbutton", &GameOver::nextbutton)
        .field("gunUpdatePanel", &GameOver::gunUpdatePanel)
        .field("rateus", &GameOver::rateus)
        .field("sharkGameAd", &GameOver::sharkGameAd)
        .field("Loading", &GameOver::Loading)
        .field("levelTexts", &GameOver::levelTexts)
        .field("scoreBreakdownText", &GameOver::scoreBreakdownText)
        .field("campaignCompletePanel", &GameOver::campaignCompletePanel)
        .field("saveFailedText", &GameOver::saveFailedText)
        .field("countUpSeconds", &GameOver::countUpSeconds)
        .op("NextLevel", &GameOver::NextLevel)
        .op("Restart", &GameOver::Restart)
        .op("mainmenu", &GameOver::mainmenu)
        .op("VehicleSelection", &GameOver::VehicleSelection)
        .op("ShowAdForDoubleReward", &GameOver::ShowAdForDoubleReward)
        .op("DoubleReward", &GameOver::DoubleReward)
        .op("InstallSharkGame", &GameOver::InstallSharkGame)
        .op("CancelInstall", &GameOver::CancelInstall);
}

namespace {

// Null when there is no advertisement manager; the callers test for it, so the screen works
// without one.
AdsManager* ads() { return AdsManager::instance.get(); }

// Points at the singleton's own record, not a copy, so a change made through it is a change to the
// player's progress.
GameData* progress() { return SingltonClass::Instance ? &SingltonClass::Instance->data : nullptr; }

// The sum is formed in 64 bits, where two 32-bit values cannot overflow, and then limited:
// 2147483600 + 100 gives 2147483647.
int32_t addClamped(int32_t a, int b) {
    int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}

bool campaign() { return RunValues::modeType == ModeType::Campaign; }

}  // namespace

void GameOver::awake() {
    if (AdsManager* a = ads()) a->HideSmallBanner();
    Instance = this;
    // A level that ended in slow motion or paused must not carry it onto this
    // screen: the count-up and the buttons' looks run on game time too.
    eng::Time::setTimeScale(1);
}

void GameOver::start() {
    // Take the hand-over before paying anything, so that nothing that goes
    // wrong below can make a later outcome screen pay the same level again.
    bool done = RunValues::leveldone, failed = RunValues::levelfail;
    RunValues::leveldone = RunValues::levelfail = false;
    // One shot can kill the last target and a civilian: the completion wins.
    if (done)
        LevelComplete();
    else if (failed)
        LevelFailed();

    int n = RunValues::CurrentLevel;
    for (auto& t : levelTexts) level::setText(t.get(), "LEVEL " + std::to_string(n));
    if (campaign()) {
        GameData* data = progress();
        // The empty test has to stand before the index into carData.
        if (n == 9 && data && !data->carData.empty() && data->carData[0].Damageupgradecount >= 1)
            level::setActive(gunUpdatePanel, true);
        if (n % 4 == 0 && eng::Settings::getInt(SettingsKeys::rateusdone) != 1)
            level::setActive(rateus, true);
        // Next only to a level the player may play.
        bool nextOpen = n < kLastLevel && (!data || n + 1 <= data->levelsUnlocked);
        // Runs after LevelComplete has raised levelsUnlocked: finishing level 5 with 5 unlocked
        // makes it 6, so Next stays. Without a progress record only the last level closes it.
        if (!nextOpen) level::setActive(nextbutton, false);
    }
    // The offer takes the place of the banner and the interstitial on every third level until its
    // setting is 1; CancelInstall then brings the banner. On level 12 the rate-us panel can be up
    // as well, since 12 is also a multiple of 4.
    if (campaign() && n % 3 == 0 && eng::Settings::getInt(SettingsKeys::installSharkGame) != 1)
        level::setActive(sharkGameAd, true);
    else
        startRoutine(bannerAndInterstitial());
}

void GameOver::onDestroy() {
    // Cleared only while it still points here, because another screen's awake may already have
    // replaced it.
    if (Instance.get() == this) Instance = nullptr;
}

eng::Routine GameOver::bannerAndInterstitial() {
    co_await eng::WaitForSecondsRealtime{1};
    // Looked up after the wait rather than before it, as the manager could be gone a second later.
    if (AdsManager* a = ads()) {
        a->ShowLargeBanner();
        a->ShowInterstitial();
    }
}

// ---------------------------------------------------------------- outcome

void GameOver::LevelComplete() {
    // A second call must not pay or unlock again. The same flag is what later admits
    // ShowAdForDoubleReward.
    if (completed_) return;
    completed_ = true;
    int n = RunValues::CurrentLevel;
    // Raised in place, so the bonus is part of the payment: a score of 250 pays 350, and the
    // double reward later reads the same 350.
    RunValues::Score += 100;
    Reward r{RunValues::Score, diamondreward};
    if (GameData* data = progress()) {
        // Only the newest level opens another: with 5 unlocked, finishing 5 makes it 6, while
        // replaying 3 changes nothing. This comes before credit so that the save made there
        // includes the new level.
        if (n >= data->levelsUnlocked && data->levelsUnlocked < kLastLevel)
            data->levelsUnlocked += 1;
    }
    credit(r, "level reward");

    level::setActive(LevelcompleteDialouge, true);
    // credit has already raised the paid totals, so the figures run from 0 up to what was just
    // paid.
    showReward(0, 0);
    const LevelResult& res = RunValues::levelResult;
    level::setText(scoreBreakdownText.get(),
                   "Targets  " + std::to_string(res.targets) + "\nHead shots  " +
                       std::to_string(res.headShots) + "\nLongest shot  " +
                       std::to_string(static_cast<int>(std::lround(res.longestShot))) + " m");
    if (n >= kLastLevel) {
        level::setActive(campaignCompletePanel, true);
        level::setActive(nextbutton, false);
    }
    level::logEvent("Campaign_End_Level_" + std::to_string(n));
}

// Pays nothing and leaves completed_ false, which keeps the double reward closed on a failed
// level.
void GameOver::LevelFailed() {
    level::setActive(LevelfailedDialouge, true);
    level::setText(levelfailedtxt.get(), RunValues::failMessage);
    level::setActive(nextbutton, false);
    if (RunValues::CurrentLevel >= 1)
        level::logEvent("Campaign_Fail_Level_" + std::to_string(RunValues::CurrentLevel));
}

// The paid totals rise before the record is looked up, so the count-up shows the amount even when
// there is no record to credit. `what` only names the payment in the log.
void GameOver::credit(const Reward& r, const char* what) {
    paidCash_ += r.cash;
    paidDiamonds_ += r.diamonds;
    GameData* data = progress();
    if (!data) {
        eng::logError(std::string("GameOver: no progress record; the ") + what +
                      " could not be credited");
        return;
    }
    data->balance = addClamped(data->balance, r.cash);
    data->Diamonds = addClamped(data->Diamonds, r.diamonds);
    try {
        SaveLoadManager::SaveData(*data);
    } catch (const std::exception& e) {
        // The credit stays in memory and reaches the file with the next save.
        eng::logError(std::string("GameOver: the ") + what + " could not be saved: " + e.what());
        level::setActive(saveFailedText, true);
    }
}

// ---------------------------------------------------------------- double reward

void GameOver::ShowAdForDoubleReward() {
    // Only a completion this screen paid can be doubled, and only once.
    if (!completed_ || adAsked_ || doubled_) return;
    AdsManager* a = ads();
    if (!a) return;
    // Set only once a manager is known to exist; otherwise the offer would be marked as taken with
    // no video to come.
    adAsked_ = true;
    // The amount is fixed when the video is asked for, and DoubleReward pays this copy.
    pendingDouble_ = Reward{RunValues::Score, diamondreward};
    if (doubleRewardButton) doubleRewardButton->SetInteractable(false);
    // Set before ShowRewarded, so the purpose of the video is in place when it starts.
    a->currentAdCall = AdCalling::doubleReward;
    a->ShowRewarded();
}

void GameOver::update() {
    if (eng::Input::getKeyDown(eng::Key::Escape)) closeTopDialog();
    // A video that ended without paying (skipped, failed, none to show) leaves the
    // offer open for another try.
    if (!adAsked_ || doubled_) return;
    AdsManager* a = ads();
    // While a claim is showing or a reward is still to be delivered, the offer stays taken.
    // Reopening it now would empty pendingDouble_, and the delivery would then pay nothing.
    if (a && (a->showingClaim() || a->rewardsPending() > 0)) return;
    adAsked_ = false;
    pendingDouble_.reset();
    if (doubleRewardButton) doubleRewardButton->SetInteractable(true);
}

// The cross-promotion offer is drawn over the rate-us panel, which is drawn
// over the gun hint.
void GameOver::closeTopDialog() {
    // One press closes one panel, the topmost. The offer goes through CancelInstall because
    // closing it must also bring up the banner.
    if (sharkGameAd && sharkGameAd->activeInHierarchy())
        CancelInstall();
    else if (rateus && rateus->activeInHierarchy())
        level::setActive(rateus, false);
    else if (gunUpdatePanel && gunUpdatePanel->activeInHierarchy())
        level::setActive(gunUpdatePanel, false);
}

void GameOver::DoubleReward() {
    // A delivery with no advertisement asked for, or a second delivery of the
    // same one, pays nothing.
    if (!pendingDouble_) return;
    Reward r = *pendingDouble_;
    // Emptied before the payment, so another delivery finds nothing to pay.
    pendingDouble_.reset();
    // The panel shows twice the diamond reward, so that is what is credited.
    int cashBefore = paidCash_, diamondsBefore = paidDiamonds_;
    credit(r, "double reward");
    if (adAsked_ && !doubled_) {
        doubled_ = true;
        // Starts from the totals read before credit raised them: after a first payment of 350 the
        // figure runs from 350 to 700, not from 0 again.
        showReward(cashBefore, diamondsBefore);
    }
    level::logEvent("RewardedAd_DoubleReward");
}

void GameOver::showReward(int cashFrom, int diamondsFrom) {
    // Two counts running at once would write different figures into the same texts.
    if (counting_) stopRoutine(counting_);
    counting_ = startRoutine(countUp(cashFrom, paidCash_, diamondsFrom, paidDiamonds_));
}

eng::Routine GameOver::countUp(int cashFrom, int cashTo, int diamondsFrom, int diamondsTo) {
    // Real time: the count runs the same whatever the time scale.
    float start = eng::Time::unscaledTime();
    for (;;) {
        // A duration of 0 or less gives t = 1 at once, which avoids dividing by zero and shows the
        // final figures in the first pass.
        float t = countUpSeconds > 0 ? (eng::Time::unscaledTime() - start) / countUpSeconds : 1;
        if (t > 1) t = 1;
        auto at = [t](int from, int to) {
            // From 350 to 700 at t = 0.5 this gives 350 + 175 = 525, and at t = 1 exactly `to`.
            // The product is taken in double because a float cannot hold every large int.
            return from + static_cast<int>(std::lround((to - from) * static_cast<double>(t)));
        };
        level::setText(LevelRewardText.get(), std::to_string(at(cashFrom, cashTo)));
        level::setText(diamondrewardText.get(), std::to_string(at(diamondsFrom, diamondsTo)));
        // Tested after the texts are written, so the final figures are on screen before the loop
        // ends.
        if (t >= 1) break;
        co_await eng::NextFrame{};
    }
    // showReward takes 0 to mean that there is no count to stop.
    counting_ = 0;
}

// ---------------------------------------------------------------- navigation

bool GameOver::leave() {
    // The load runs asynchronously and the buttons stay live meanwhile; later presses get false
    // here and cannot start a second load.
    if (leaving_) return false;
    leaving_ = true;
    level::setActive(Loading, true);
    return true;
}

void GameOver::NextLevel() {
    int n = RunValues::CurrentLevel;
    GameData* data = progress();
    // Tested before leave(), so a refused press neither shows Loading nor locks the other buttons.
    if (n >= kLastLevel || (data && n + 1 > data->levelsUnlocked)) return;
    if (!leave()) return;
    if (AdsManager* a = ads()) a->HideLargeBanner();
    // Changed only after leave() has agreed, so a double press on level 4 leads to 5 and not to 6.
    RunValues::CurrentLevel = n + 1;
    // Restart does not set this, since it replays a level instead of opening a new one.
    RunValues::showOpening = true;
    eng::SceneManager::loadSceneAsync(SceneNames::GameplayScene);
}

// CurrentLevel is left as it is, so the gameplay scene loads the same level again.
void GameOver::Restart() {
    if (!leave()) return;
    eng::Time::setTimeScale(1);
    if (AdsManager* a = ads()) a->HideLargeBanner();
    eng::SceneManager::loadSceneAsync(SceneNames::GameplayScene);
}

void GameOver::VehicleSelection() {
    if (!leave()) return;
    if (AdsManager* a = ads()) a->HideLargeBanner();
    eng::SceneManager::loadSceneAsync(SceneNames::VehicleSelection);
}

void GameOver::mainmenu() {
    if (!leave()) return;
    eng::Time::setTimeScale(1);
    eng::SceneManager::loadSceneAsync(SceneNames::MainMenu);
}

// ---------------------------------------------------------------- cross-promotion

void GameOver::InstallSharkGame() {
    // Accepted only once the store page really opened; otherwise the offer
    // may come back.
    std::string error;
    if (eng::links::open(Global::MoreappsLink(), &error))
        eng::Settings::setInt(SettingsKeys::installSharkGame, 1);
    else
        eng::logWarning("GameOver: the store page could not be opened: " + error);
}

// The setting is not written, so the offer can return on the next level divisible by 3. The banner
// shown here is the one start held back in favour of the offer.
void GameOver::CancelInstall() {
    if (AdsManager* a = ads()) a->ShowLargeBanner();
    level::setActive(sharkGameAd, false);
}
