// Automation-driver steps for the local advertising service and the network:
//
//   ads finish                  the showing advertisement is watched to the end and closed
//   ads skip                    ... is skipped (a rewarded one pays nothing)
//   ads fail                    ... fails to show
//   ads fail-loads N            the next N loads fail
//   ads failrate R [SEED]       loads fail with chance R (0..1), seeded
//   ads delay SECONDS           a load takes this long (real time)
//   network on|off              the device's network reachability
//   expect ad rewarded|interstitial|none   what fills the screen
#include <string>

#include "engine/driver/driver.hpp"
#include "engine/platform/device.hpp"
#include "engine/services/local_ads.hpp"

namespace {

using eng::Driver;
using eng::ads::Format;
using eng::ads::LocalAdService;

std::string adsStep(const Driver::Args& a, Driver&) {
    const char* usage =
        "usage: ads finish|skip|fail | ads fail-loads N | ads failrate R [SEED] | ads delay S";
    LocalAdService* s = LocalAdService::current();
    if (!s) return "the advertising service in use is not the local one";
    if (a.size() < 2) return usage;
    const std::string& what = a[1];
    if (a.size() == 2 && (what == "finish" || what == "skip" || what == "fail")) {
        bool done = what == "finish" ? s->finishShowing()
                    : what == "skip" ? s->skipShowing()
                                     : s->failShowing("the advertisement failed to show");
        return done ? std::string() : "no advertisement is showing";
    }
    int n = 0;
    float f = 0;
    if (what == "fail-loads" && a.size() == 3 && Driver::toInt(a[2], n) && n >= 0) {
        s->failNextLoads(n);
        return {};
    }
    if (what == "failrate" && (a.size() == 3 || a.size() == 4) && Driver::toFloat(a[2], f) &&
        f >= 0 && f <= 1) {
        int seed = 1;
        if (a.size() == 4 && !Driver::toInt(a[3], seed)) return usage;
        s->setFailRate(f, static_cast<unsigned>(seed));
        return {};
    }
    if (what == "delay" && a.size() == 3 && Driver::toFloat(a[2], f) && f >= 0) {
        s->setLoadDelay(f);
        return {};
    }
    return usage;
}

std::string expectAd(const Driver::Args& a, Driver&) {
    if (a.size() != 2 || (a[1] != "rewarded" && a[1] != "interstitial" && a[1] != "none"))
        return "usage: expect ad rewarded|interstitial|none";
    LocalAdService* s = LocalAdService::current();
    const LocalAdService::Showing* showing = s ? s->showing() : nullptr;
    const LocalAdService::Ad* ad = showing ? s->find(showing->ad) : nullptr;
    std::string now = !ad                                  ? "none"
                      : ad->format == Format::Interstitial ? "interstitial"
                                                           : "rewarded";
    return now == a[1] ? std::string() : "the screen shows " + now + ", not " + a[1];
}

const bool added [[maybe_unused]] = [] {
    Driver::addStep("ads", adsStep);
    Driver::addStep("network", [](const Driver::Args& a, Driver&) -> std::string {
        if (a.size() != 2 || (a[1] != "on" && a[1] != "off")) return "usage: network on|off";
        eng::Device::setNetworkReachable(a[1] == "on");
        return {};
    });
    Driver::addStep("ad", expectAd, true);
    return true;
}();

}  // namespace
