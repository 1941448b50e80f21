/*
 * Keeps a launch counter, a first day and a refusal mark in the stored settings and judges from
 * them whether asking for a rating is due. Constructing the local service counts a launch, so
 * get() builds one only when none is held, and a service given to install() beforehand takes its
 * place.
 */
#include "engine/services/rate_prompt.hpp"

#include <climits>
#include <ctime>

#include "engine/platform/settings.hpp"

namespace eng {

namespace {
std::unique_ptr<RatePrompt>& service() {
    static std::unique_ptr<RatePrompt> s;
    return s;
}
}  // namespace

RatePrompt& RatePrompt::get() {
    if (!service()) service() = std::make_unique<LocalRatePrompt>();
    return *service();
}

void RatePrompt::install(std::unique_ptr<RatePrompt> s) { service() = std::move(s); }

LocalRatePrompt::LocalRatePrompt(int launchesBeforeAsking, int daysBeforeAsking, int today)
    : launchesBefore_(launchesBeforeAsking),
      daysBefore_(daysBeforeAsking),
      today_(today >= 0 ? today : static_cast<int>(std::time(nullptr) / 86400)) {
    int n = Settings::getInt(kLaunches);
    // The count stops at INT_MAX, as one more would overflow.
    Settings::setInt(kLaunches, n < INT_MAX ? n + 1 : n);
    if (!Settings::hasKey(kFirstDay)) Settings::setInt(kFirstDay, today_);
}

int LocalRatePrompt::launches() const { return Settings::getInt(kLaunches); }

void LocalRatePrompt::neverShow() { Settings::setInt(kNever, 1); }

bool LocalRatePrompt::willNeverShow() const { return Settings::getInt(kNever) == 1; }

// With the defaults 3 and 2, a first day of 100 makes it due from day 102, given three launches.
bool LocalRatePrompt::isDue() const {
    return !willNeverShow() && launches() >= launchesBefore_ &&
           today_ - Settings::getInt(kFirstDay) >= daysBefore_;
}

void LocalRatePrompt::opened(std::function<void()> closed) { closed_ = std::move(closed); }

void LocalRatePrompt::popupClosed() {
    // Moved out before the call, so a callback that calls opened() again keeps its new one.
    auto closed = std::move(closed_);
    closed_ = nullptr;
    if (closed) closed();
}

}  // namespace eng
