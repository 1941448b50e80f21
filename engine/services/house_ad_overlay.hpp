#pragma once
// The screen of the local advertising service (local_ads.hpp): a canvas above
// the game with the two banner panels and the two full-screen panels, and the
// timings and house advertisements the service serves. Every frame it runs the
// service on by real time and shows what the service has on screen.
//
// Each panel may hold children "Picture" (Image), "Title" and "Text" (Text),
// which show the house advertisement; the full-screen panels also "Countdown"
// (Text), "Close" (its button calls Close); the rewarded panel "Skip" (calls
// Skip), "Earned" (shown once the reward is earned) and "Question" (the skip
// question, with buttons calling KeepWatching and ConfirmSkip).
#include <string>
#include <vector>

#include "engine/assets/asset_ref.hpp"
#include "engine/core/component.hpp"
#include "engine/math/color.hpp"
#include "engine/render/image.hpp"

namespace eng::ads {

struct HouseAd {
    ENG_RECORD(HouseAd)
    std::string title;
    std::string text;
    std::string tagline;  // the banners' shorter text
    AssetRef<eng::Image> picture;
    Color background = Color::black();
};

class HouseAdOverlay : public Component {
    ENG_COMPONENT(HouseAdOverlay)

    float loadDelay = 1;               // real seconds a load takes
    float failRate = 0;                // chance that a load finds no advertisement
    int seed = 1;                      // of the failures by rate
    float interstitialCloseAfter = 2;  // real seconds before the close button
    float rewardedSeconds = 10;        // real seconds of the rewarded countdown
    std::vector<HouseAd> houseAds;

    Ref<GameObject> smallBanner;  // BannerSize::Banner
    Ref<GameObject> largeBanner;  // BannerSize::MediumRectangle
    Ref<GameObject> interstitial;
    Ref<GameObject> rewarded;

    void Close();
    void Skip();
    void KeepWatching();
    void ConfirmSkip();

    void update() override;

  private:
    void showContent(GameObject* panel, int content, bool banner);
    void placeBanner(GameObject* panel, int position);
};

}  // namespace eng::ads
