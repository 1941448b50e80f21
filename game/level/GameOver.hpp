#pragma once
// The outcome screen of a campaign level (scene "GameOver"). It shows what the
// level handed over: a completion pays the reward (the shot score plus 100
// cash, `diamondreward` diamonds), unlocks the next level and saves; a failure
// shows why. It offers a doubled reward for a rewarded advertisement, the next
// level, a restart, the gun shop and the main menu.
//
// Money is paid once per completed level: the hand-over flags are taken (and
// cleared) before anything is paid, a save that fails keeps the credit in
// memory and says so, and the double reward pays only what this screen's own
// advertisement asked for, once. The navigation buttons switch scene once,
// however often they are pressed while the next scene loads.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"

namespace eng::ui {
class Button;
}

class GameOver : public eng::Component {
    ENG_COMPONENT(GameOver)

    // The outcome screen in place; the advertising manager delivers the
    // double reward to it.
    static eng::Ref<GameOver> Instance;
    // The hand-over statics leveldone, levelfail and Score are the run values
    // RunValues::leveldone, levelfail and Score.

    static constexpr int kLastLevel = 30;

    eng::Ref<eng::GameObject> LevelcompleteDialouge, LevelfailedDialouge;
    eng::Ref<eng::GameObject> levelfailedtxt;                      // shows the failure message
    eng::Ref<eng::GameObject> LevelRewardText, diamondrewardText;  // the rewards, counted up
    int diamondreward = 0;
    eng::Ref<eng::ui::Button> doubleRewardButton;
    eng::Ref<eng::GameObject> nextbutton;
    eng::Ref<eng::GameObject> gunUpdatePanel;  // hint after campaign level 9
    eng::Ref<eng::GameObject> rateus;
    eng::Ref<eng::GameObject> sharkGameAd;  // cross-promotion install offer
    eng::Ref<eng::GameObject> Loading;
    // What the player expects of an ending beyond the two dialogs.
    std::vector<eng::Ref<eng::GameObject>> levelTexts;  // "Level n" on each dialog
    eng::Ref<eng::GameObject> scoreBreakdownText;       // targets, head shots, longest shot
    eng::Ref<eng::GameObject> campaignCompletePanel;    // after the last level
    eng::Ref<eng::GameObject> saveFailedText;           // shown when the reward could not be saved
    float countUpSeconds = 1;                           // real seconds to count a reward up

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    void LevelComplete();
    void LevelFailed();

    void ShowAdForDoubleReward();
    void DoubleReward();

    void NextLevel();
    void Restart();
    void mainmenu();
    void VehicleSelection();

    void InstallSharkGame();
    void CancelInstall();

    // What this screen credited, for its texts and for tests.
    int paidCash() const { return paidCash_; }
    int paidDiamonds() const { return paidDiamonds_; }

  private:
    struct Reward {
        int cash = 0, diamonds = 0;
    };
    // The double reward this screen's advertisement was started for and not
    // yet paid. A reward earned after the player left is credited by the
    // advertising manager itself.
    std::optional<Reward> pendingDouble_;

    void credit(const Reward& r, const char* what);
    // Escape (a phone's back key) closes the offer or panel on top.
    void closeTopDialog();
    void showReward(int cashFrom, int diamondsFrom);
    eng::Routine countUp(int cashFrom, int cashTo, int diamondsFrom, int diamondsTo);
    eng::Routine bannerAndInterstitial();
    // False when a switch is already under way: the first press wins.
    bool leave();

    bool completed_ = false;  // this screen paid a completion
    bool adAsked_ = false;    // this screen started the double-reward advertisement
    bool doubled_ = false;
    bool leaving_ = false;
    int paidCash_ = 0, paidDiamonds_ = 0;
    eng::RoutineId counting_ = 0;
};
