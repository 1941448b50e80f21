/*
 * Runs the local advertising service and mirrors its state on the panels. update() first ticks the
 * service, then reads back the visible banners and the showing advertisement and sets panels,
 * texts and buttons to match. The button methods pass requests to the service and touch no panel
 * themselves, so their effect appears when update() next runs.
 */
#include "engine/services/house_ad_overlay.hpp"

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/services/local_ads.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"

namespace eng::ads {

ENG_REGISTER(HouseAdOverlay)

void HouseAd::describe(TypeBuilder<HouseAd>& t) {
    t.field("title", &HouseAd::title)
        .field("text", &HouseAd::text)
        .field("tagline", &HouseAd::tagline)
        .field("picture", &HouseAd::picture)
        .field("background", &HouseAd::background);
}

void HouseAdOverlay::describe(TypeBuilder<HouseAdOverlay>& t) {
    t.field("loadDelay", &HouseAdOverlay::loadDelay)
        .field("failRate", &HouseAdOverlay::failRate)
        .field("seed", &HouseAdOverlay::seed)
        .field("interstitialCloseAfter", &HouseAdOverlay::interstitialCloseAfter)
        .field("rewardedSeconds", &HouseAdOverlay::rewardedSeconds)
        .field("houseAds", &HouseAdOverlay::houseAds)
        .field("smallBanner", &HouseAdOverlay::smallBanner)
        .field("largeBanner", &HouseAdOverlay::largeBanner)
        .field("interstitial", &HouseAdOverlay::interstitial)
        .field("rewarded", &HouseAdOverlay::rewarded)
        .op("Close", &HouseAdOverlay::Close)
        .op("Skip", &HouseAdOverlay::Skip)
        .op("KeepWatching", &HouseAdOverlay::KeepWatching)
        .op("ConfirmSkip", &HouseAdOverlay::ConfirmSkip);
}

namespace {

// Null goes in and comes out, so calls can be nested with setActive() and setText() even when a
// panel lacks an optional part.
GameObject* child(GameObject* panel, std::string_view name) {
    if (!panel) return nullptr;
    Transform* t = panel->transform().find(name);
    return t ? &t->gameObject() : nullptr;
}

void setActive(GameObject* o, bool on) {
    if (o && o->activeSelf() != on) o->setActive(on);
}

void setText(GameObject* o, const std::string& text) {
    if (ui::Text* t = o ? o->getComponent<ui::Text>() : nullptr) t->text = text;
}

}  // namespace

// For this and the next three buttons, current() is null when another kind of service is
// installed, and the press does nothing.
void HouseAdOverlay::Close() {
    if (auto* s = LocalAdService::current()) s->closeShowing();
}
void HouseAdOverlay::Skip() {
    if (auto* s = LocalAdService::current()) s->askSkip();
}
void HouseAdOverlay::KeepWatching() {
    if (auto* s = LocalAdService::current()) s->keepWatching();
}
void HouseAdOverlay::ConfirmSkip() {
    if (auto* s = LocalAdService::current()) s->confirmSkip();
}

void HouseAdOverlay::showContent(GameObject* panel, int content, bool banner) {
    // With no house advertisements the service hands out content 0, which is out of range for the
    // empty list, so the panel keeps what it shows.
    if (content < 0 || content >= static_cast<int>(houseAds.size())) return;
    const HouseAd& ad = houseAds[content];
    setText(child(panel, "Title"), ad.title);
    setText(child(panel, "Text"), banner && !ad.tagline.empty() ? ad.tagline : ad.text);
    if (auto* img = panel->getComponent<ui::Image>()) img->color = ad.background;
    if (GameObject* p = child(panel, "Picture"))
        if (auto* img = p->getComponent<ui::Image>()) img->sprite = ad.picture;
}

// Banners are placed by the position they were created with.
void HouseAdOverlay::placeBanner(GameObject* panel, int position) {
    auto* rt = panel->getComponent<ui::RectTransform>();
    if (!rt) return;
    // Indexed by the Position value, so the entries must keep the order of that enum. Here y = 0
    // is the top: Top is {0.5, 0} and BottomRight is {1, 1}.
    static const Vec2 kAnchors[] = {{0.5f, 0}, {0.5f, 1}, {0, 0},      {1, 0},
                                    {0, 1},    {1, 1},    {0.5f, 0.5f}};
    Vec2 a = kAnchors[position];
    // One value for both anchors and the pivot lines up the same point of panel and parent, such
    // as corner with corner.
    rt->anchorMin = rt->anchorMax = rt->pivot = a;
    rt->anchoredPosition = {};
}

void HouseAdOverlay::update() {
    LocalAdService* service = LocalAdService::current();
    // Unscaled time is needed because show() sets the time scale to 0, which would freeze the
    // countdown.
    if (service) service->tick(Time::unscaledDeltaTime());

    // Banners: the newest visible one of each size.
    GameObject* small = smallBanner.get();
    GameObject* large = largeBanner.get();
    bool smallOn = false, largeOn = false;
    if (service)
        for (Handle h : service->visibleBanners()) {
            const LocalAdService::Ad* a = service->find(h);
            GameObject* panel = a->size == BannerSize::Banner ? small : large;
            if (!panel) continue;
            (a->size == BannerSize::Banner ? smallOn : largeOn) = true;
            // Several banners of one size share a panel; each overwrites the one before, so the
            // last in the list stays.
            showContent(panel, a->content, true);
            placeBanner(panel, static_cast<int>(a->position));
        }
    // Both flags are still false when no local service is in use, which turns both panels off.
    setActive(small, smallOn);
    setActive(large, largeOn);

    // The full-screen advertisement.
    const LocalAdService::Showing* s = service ? service->showing() : nullptr;
    const LocalAdService::Ad* a = s ? service->find(s->ad) : nullptr;
    GameObject* inter = interstitial.get();
    GameObject* reward = rewarded.get();
    bool isInter = a && a->format == Format::Interstitial;
    bool isReward = a && a->format == Format::Rewarded;
    setActive(inter, isInter);
    setActive(reward, isReward);
    if (!a) return;
    GameObject* panel = isInter ? inter : reward;
    if (!panel) return;
    showContent(panel, a->content, false);
    // Rounds up, so 1.2 s left reads 2. Taking off 1e-3 first keeps a small excess such as 2.0004
    // from reading 3.
    int left = static_cast<int>(std::ceil(service->secondsLeft() - 1e-3f));
    bool closable = service->canClose();
    setActive(child(panel, "Close"), closable);
    GameObject* countdown = child(panel, "Countdown");
    setActive(countdown, !closable);
    if (isInter) {
        setText(countdown, "Close in " + std::to_string(left));
        return;
    }
    setText(countdown, "Reward in " + std::to_string(left));
    // askSkip() refuses once the reward is earned, and tick() halts the countdown while the
    // question is open, so "Earned" and "Question" do not appear together.
    setActive(child(panel, "Skip"), !s->earned && !s->askingSkip);
    setActive(child(panel, "Earned"), s->earned);
    setActive(child(panel, "Question"), s->askingSkip);
}

}  // namespace eng::ads
