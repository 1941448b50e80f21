#pragma once
// The store's rate-this-app prompt, as a phone's rating kit offers it. The
// service is created on first use, which counts one more launch of the game
// and keeps the day of the first one; `isDue` says whether its conditions for
// asking are met. When its prompt opens the game's rating popup it hands over a
// callback, which runs when the popup reports that it closed.
//
// The local service keeps its counters in the stored settings, under keys that
// start with "ratePrompt.".
#include <functional>
#include <memory>

namespace eng {

class RatePrompt {
  public:
    virtual ~RatePrompt() = default;

    // The prompt never shows again, in this run or any later one.
    virtual void neverShow() = 0;
    virtual bool willNeverShow() const = 0;
    // Enough launches and days since the first, and not told never.
    virtual bool isDue() const = 0;
    // The prompt has opened the game's popup; `closed` runs on popupClosed().
    virtual void opened(std::function<void()> closed) = 0;
    // Runs the callback handed at opening, if one is held, and forgets it.
    virtual void popupClosed() = 0;

    static RatePrompt& get();
    static void install(std::unique_ptr<RatePrompt> service);
};

class LocalRatePrompt : public RatePrompt {
  public:
    static constexpr const char* kLaunches = "ratePrompt.launches";
    static constexpr const char* kFirstDay = "ratePrompt.firstDay";  // days since 1970
    static constexpr const char* kNever = "ratePrompt.never";

    // Counts this launch. `today` is in days since 1970 (tests pass one).
    explicit LocalRatePrompt(int launchesBeforeAsking = 3, int daysBeforeAsking = 2,
                             int today = -1);

    void neverShow() override;
    bool willNeverShow() const override;
    bool isDue() const override;
    void opened(std::function<void()> closed) override;
    void popupClosed() override;

    int launches() const;

  private:
    int launchesBefore_, daysBefore_, today_;
    std::function<void()> closed_;
};

}  // namespace eng
