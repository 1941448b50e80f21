#include "game/services/AdsManager.hpp"

ENG_REGISTER(AdsManager)

eng::Ref<AdsManager> AdsManager::instance;

void AdsManager::describe(eng::TypeBuilder<AdsManager>& t) {
    t.field("currentAdCall", &AdsManager::currentAdCall)
        .op("ShowSmallBanner", &AdsManager::ShowSmallBanner)
        .op("HideSmallBanner", &AdsManager::HideSmallBanner)
        .op("ShowLargeBanner", &AdsManager::ShowLargeBanner)
        .op("HideLargeBanner", &AdsManager::HideLargeBanner)
        .op("ShowInterstitial", &AdsManager::ShowInterstitial)
        .op("ShowRewarded", &AdsManager::ShowRewarded);
}

// The advertising service is not wired in yet (see the header).
void AdsManager::ShowSmallBanner() {}
void AdsManager::HideSmallBanner() {}
void AdsManager::ShowLargeBanner() {}
void AdsManager::HideLargeBanner() {}
void AdsManager::ShowInterstitial() {}
void AdsManager::ShowRewarded() {}
