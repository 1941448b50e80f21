/*
 * Owns the advertising service in a function-local static; install() replaces it, and installing
 * null makes the next get() build a LocalAdService.
 */
#include "engine/services/ads.hpp"

#include "engine/services/local_ads.hpp"

namespace eng::ads {

namespace {
std::unique_ptr<AdService>& service() {
    static std::unique_ptr<AdService> s;
    return s;
}
}  // namespace

AdService& AdService::get() {
    if (!service()) service() = std::make_unique<LocalAdService>();
    return *service();
}

void AdService::install(std::unique_ptr<AdService> s) { service() = std::move(s); }

}  // namespace eng::ads
