#pragma once
// The advertising manager: every screen shows advertisements through it, and a
// rewarded advertisement's reward is routed to `currentAdCall`.
//
// Incomplete: only what the level controller calls is here. The service
// behind it (requests, banners on screen, the reward routing) comes with the
// advertising issue; until then these calls show nothing.
#include "engine/core/component.hpp"

// Who receives the next rewarded advertisement's reward.
enum class AdCalling { buyWeapon = 0, revivePlayer = 1, doubleReward = 2 };
ENG_ENUM(AdCalling, "buyWeapon", "revivePlayer", "doubleReward")

class AdsManager : public eng::Component {
    ENG_COMPONENT(AdsManager)

    static eng::Ref<AdsManager> instance;

    AdCalling currentAdCall = AdCalling::buyWeapon;

    void ShowSmallBanner();
    void HideSmallBanner();
    void ShowLargeBanner();
    void HideLargeBanner();
    void ShowInterstitial();
    void ShowRewarded();
};
