#include "engine/services/ads.hpp"

#include "engine/services/local_ads.hpp"

namespace eng::ads {

namespace {
// The service in use, and the same as the local one when it is that: the overlay
// asks for it every frame.
struct Installed {
    std::unique_ptr<AdService> service;
    LocalAdService* local = nullptr;
};
Installed& installed() {
    static Installed i;
    return i;
}
}  // namespace

AdService& AdService::get() {
    if (!installed().service) install(std::make_unique<LocalAdService>());
    return *installed().service;
}

void AdService::install(std::unique_ptr<AdService> s) {
    Installed& i = installed();
    i.service = std::move(s);
    i.local = dynamic_cast<LocalAdService*>(i.service.get());
}

LocalAdService* LocalAdService::current() {
    AdService::get();
    return installed().local;
}

}  // namespace eng::ads
