/*
 * Runs the shop screen around one index, PlayerID, which selects the same gun in Players, Prices,
 * jsonplayer and the record's carData. start parses the catalogue, builds the models, settles
 * PlayerID and paints the screen. After that the button ops change the record, save it and repaint
 * through applyButtonState, writeWallet and GetValues. The camera is steered through
 * SmoothFollow::instance and advertisements go through AdsManager, with adGun_ carrying the gun
 * from the request to the reward. Upgrade levels live in the record, while the stat they give is
 * also written into the shared templates.
 */
#include "game/frontend/VehicleSelection.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/log.hpp"
#include "engine/services/analytics.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/combat/Gun.hpp"
#include "game/data/SaveLoadManager.hpp"
#include "game/data/SceneNames.hpp"
#include "game/data/SingltonClass.hpp"
#include "game/frontend/LoadingOverlay.hpp"
#include "game/frontend/ScreenHelpers.hpp"
#include "game/frontend/SmoothFollow.hpp"
#include "game/services/AdsManager.hpp"

ENG_REGISTER(VehicleSelection)

eng::Ref<VehicleSelection> VehicleSelection::instance;

void VehicleSelection::describe(eng::TypeBuilder<VehicleSelection>& t) {
    using V = VehicleSelection;
    // Scene data and buttons refer to fields and ops by these strings, so a changed string cuts
    // the link to scenes that use the old one.
    t.field("PlayerID", &V::PlayerID)
        .field("Players", &V::Players)
        .field("Prices", &V::Prices)
        .field("price", &V::price)
        .field("adWatched", &V::adWatched)
        .field("requiredAds", &V::requiredAds)
        .field("timeToWatchAd", &V::timeToWatchAd)
        .field("gunName", &V::gunName)
        .field("buyDialogText", &V::buyDialogText)
        .field("_time", &V::_time)
        .field("PlayerSpecs", &V::PlayerSpecs)
        .field("balanceText", &V::balanceText)
        .field("DiamondText", &V::DiamondText)
        .field("BuyDialouge", &V::BuyDialouge)
        .field("NoCashDialouge", &V::NoCashDialouge)
        .field("UPgradebutton", &V::UPgradebutton)
        .field("BuyButton", &V::BuyButton)
        .field("adsBuyButton", &V::adsBuyButton)
        .field("adsBuyButtonFade", &V::adsBuyButtonFade)
        .field("LockImage", &V::LockImage)
        .field("selectButton", &V::selectButton)
        .field("equipedButton", &V::equipedButton)
        .field("GunSelectionPannel", &V::GunSelectionPannel)
        .field("GunUpgradePannel", &V::GunUpgradePannel)
        .field("BulletUpgradePannel", &V::BulletUpgradePannel)
        .field("jsonFile", &V::jsonFile)
        .field("data1", &V::data1)
        .field("modelParent", &V::modelParent)
        .field("gunpart", &V::gunpart)
        .field("Gunscameras", &V::Gunscameras)
        .field("gunpartcam", &V::gunpartcam)
        .field("Loading", &V::Loading)
        .field("buttonSound", &V::buttonSound)
        .field("DamageBuyButtons", &V::DamageBuyButtons)
        .field("ClipBuyButtons", &V::ClipBuyButtons)
        .field("AmmoBuyButtons", &V::AmmoBuyButtons)
        .field("ZoomBuyButtons", &V::ZoomBuyButtons)
        .field("StabilityBuyButtons", &V::StabilityBuyButtons)
        .field("RangeBuyButtons", &V::RangeBuyButtons)
        .field("ReloadtimeBuyButtons", &V::ReloadtimeBuyButtons)
        .field("Damagebar", &V::Damagebar)
        .field("clipcbar", &V::clipcbar)
        .field("Ammobar", &V::Ammobar)
        .field("ZoomBar", &V::ZoomBar)
        .field("Stabilitybar", &V::Stabilitybar)
        .field("Rangebar", &V::Rangebar)
        .field("Reloadbar", &V::Reloadbar)
        .field("DamageupgradepriceT", &V::DamageupgradepriceT)
        .field("DamageupgradeDiamondT", &V::DamageupgradeDiamondT)
        .field("clipsizeupgradeprice", &V::clipsizeupgradeprice)
        .field("clipsizeupgradeDiamond", &V::clipsizeupgradeDiamond)
        .field("Ammosizeupgradeprice", &V::Ammosizeupgradeprice)
        .field("AmmosizeupgradeDiamond", &V::AmmosizeupgradeDiamond)
        .field("AZoomSizeupgradeprice", &V::AZoomSizeupgradeprice)
        .field("ZoomSizeupgradeDiamond", &V::ZoomSizeupgradeDiamond)
        .field("StabilityupgradepriceT", &V::StabilityupgradepriceT)
        .field("StabilityupgradeDiamondT", &V::StabilityupgradeDiamondT)
        .field("RangeupgradepriceT", &V::RangeupgradepriceT)
        .field("RangeupgradeDiamondT", &V::RangeupgradeDiamondT)
        .field("ReloadupgradepriceT", &V::ReloadupgradepriceT)
        .field("ReloadupgradeDiamondT", &V::ReloadupgradeDiamondT)
        .field("DamageValueT", &V::DamageValueT)
        .field("clipsize", &V::clipsize)
        .field("Ammosize", &V::Ammosize)
        .field("ZoomSize", &V::ZoomSize)
        .field("StabilityValueT", &V::StabilityValueT)
        .field("RangeValueT", &V::RangeValueT)
        .field("ReloadValueT", &V::ReloadValueT)
        .field("gunStats", &V::gunStats)
        .field("trackMarks", &V::trackMarks)
        .op("NextPlayer", &V::NextPlayer)
        .op("PrevsPlayer", &V::PrevsPlayer)
        .op("SelectPlayer", &V::SelectPlayer)
        .op("BUyButtonClick", &V::BUyButtonClick)
        .op("BuyPlayer", &V::BuyPlayer)
        .op("BUyButtonNOClick", &V::BUyButtonNOClick)
        .op("NoCashOkButton", &V::NoCashOkButton)
        .op("ShowAdToBuyWeapon", &V::ShowAdToBuyWeapon)
        .op("BuyWeaponWithAds", &V::BuyWeaponWithAds)
        .op("GunpartCamera", &V::GunpartCamera)
        .op("ChangeGunCamera", &V::ChangeGunCamera)
        .op("openGunUpdatepannel", &V::openGunUpdatepannel)
        .op("backtogunselection", &V::backtogunselection)
        .op("openBulletUpdatepannel", &V::openBulletUpdatepannel)
        .op("back", &V::back)
        .op("UpdateButton", &V::UpdateButton)
        .op("EnableMenu", &V::EnableMenu)
        .op("SelectTrack", &V::SelectTrack)
        .op("GetValues", &V::GetValues);
}

namespace {

// Null while no SingltonClass exists. The methods below fetch it again at each use and test it
// before touching progress.
GameData* record() { return SingltonClass::Instance ? &SingltonClass::Instance->data : nullptr; }

// Where the interchangeable parts sit in a gun template's model.
constexpr const char* kScope = "Scopes/Scope";
// The variant number is appended to each path, as in MagPivot/MagSlide/Magazines/Mag0.
constexpr const char* kMagazine = "MagPivot/MagSlide/Magazines/Mag";
constexpr const char* kGrip = "Grips/Grip";
// Variants 0 to 4 stand for upgrade levels 0 to 4, the same span the stat bars cover at a quarter
// per level.
constexpr int kPartVariants = 5;
// Indexed by the numeric value of UpgradeTrack, so the order here must follow that enum.
constexpr const char* kStatNames[GunUpgrades::kTracks] = {"DAMAGE",    "CLIP",  "AMMO",  "ZOOM",
                                                          "STABILITY", "RANGE", "RELOAD"};

}  // namespace

// Gathers the widgets and the command stem of one track, so that the loops over GunUpgrades::kAll
// need no case of their own. The pointers lead to this component's own Ref fields and are not
// null; the Ref behind one may still be unset, which is what callers have to test.
VehicleSelection::TrackUi VehicleSelection::ui(UpgradeTrack t) {
    switch (t) {
        case UpgradeTrack::Damage:
            return {&DamageBuyButtons,      &Damagebar,    &DamageupgradepriceT,
                    &DamageupgradeDiamondT, &DamageValueT, "damage"};
        case UpgradeTrack::ClipSize:
            return {&ClipBuyButtons,         &clipcbar, &clipsizeupgradeprice,
                    &clipsizeupgradeDiamond, &clipsize, "clip"};
        case UpgradeTrack::AmmoPack:
            return {&AmmoBuyButtons,         &Ammobar,  &Ammosizeupgradeprice,
                    &AmmosizeupgradeDiamond, &Ammosize, "ammo"};
        case UpgradeTrack::Zoom:
            return {&ZoomBuyButtons,         &ZoomBar,  &AZoomSizeupgradeprice,
                    &ZoomSizeupgradeDiamond, &ZoomSize, "zoom"};
        case UpgradeTrack::Stability:
            return {&StabilityBuyButtons,      &Stabilitybar,    &StabilityupgradepriceT,
                    &StabilityupgradeDiamondT, &StabilityValueT, "stability"};
        // Stems are compared with case, and these last two are capitalised: a button must send
        // "RangewithDiamond", not "rangewithDiamond".
        case UpgradeTrack::Range:
            return {&RangeBuyButtons,      &Rangebar,    &RangeupgradepriceT,
                    &RangeupgradeDiamondT, &RangeValueT, "Range"};
        case UpgradeTrack::ReloadTime:
            // Leaves the switch for the shared return below, so that every path yields a value.
            break;
    }
    return {&ReloadtimeBuyButtons,  &Reloadbar,    &ReloadupgradepriceT,
            &ReloadupgradeDiamondT, &ReloadValueT, "Reload"};
}

void VehicleSelection::awake() { instance = this; }

// The order matters. gunCount stays 0 until the catalogue is parsed and the models are built, and
// PlayerID must be settled before anything is shown or painted for it.
void VehicleSelection::start() {
    eng::Time::setTimeScale(1);  // the shop can be entered from a paused level
    if (jsonFile) jsonplayer = GunUpgrades::ReadCatalogue(jsonFile->text, jsonFile.path());
    buildModels();
    int n = gunCount();
    GameData* d = record();
    // The shop opens on the gun the player carries.
    if (d && d->equipedGun >= 0 && d->equipedGun < n) PlayerID = d->equipedGun;
    // With no guns the upper bound becomes 0 instead of -1, since std::clamp needs a bound that is
    // not below the lower one. With 5 guns, a PlayerID of 7 set in the scene becomes 4.
    PlayerID = std::clamp(PlayerID, 0, std::max(n - 1, 0));
    // Covers all models, including those past gunCount that can't be browsed, so that only the
    // chosen one stays visible.
    for (int g = 0; g < static_cast<int>(Players.size()); ++g) showModel(g, g == PlayerID);
    if (PlayerID < static_cast<int>(PlayerSpecs.size()))
        show(PlayerSpecs[static_cast<size_t>(PlayerID)], true);
    writeWallet();
    ChangeGunCamera();
    applyButtonState();
    GetValues();
    SelectTrack(static_cast<int>(UpgradeTrack::Damage));
    if (AdsManager::instance) AdsManager::instance->ShowInterstitial();
}

// Players and gunpart are filled in step, one entry per template, so one gun number serves both.
// Clearing them first drops whatever the scene data put there.
void VehicleSelection::buildModels() {
    Players.clear();
    gunpart.clear();
    if (!data1 || !modelParent) return;
    for (const GunTemplate& entry : data1->cars) {
        eng::Transform* model = entry.Gun ? entry.Gun->transform().find("Model") : nullptr;
        if (!model) {
            eng::logContent(*this, "a gun template has no Model to show");
            // Stopping, rather than skipping the entry, keeps model numbers equal to gun numbers.
            // If template 2 of 5 had no Model, skipping it would put gun 3's model at index 2;
            // stopping leaves guns 0 and 1 to browse.
            break;
        }
        eng::GameObject* copy = eng::instantiate(model->gameObject(), modelParent.get());
        // The shop displays this name: applyButtonState and BUyButtonClick read it from the copy.
        copy->name = entry.Gun->name;
        copy->transform().setLocalPosition({0, 0, 0});
        Players.emplace_back(copy);
        Gunparts parts;
        for (int v = 0; v < kPartVariants; ++v) {
            // A variant the model lacks is kept as a null entry, so the position in the list still
            // equals the upgrade level. show passes over nulls.
            auto part = [&](const char* path) -> eng::Ref<eng::GameObject> {
                eng::Transform* p = copy->transform().find(path + std::to_string(v));
                return p ? &p->gameObject() : nullptr;
            };
            parts.scope.push_back(part(kScope));
            parts.maxine.push_back(part(kMagazine));
            parts.grip.push_back(part(kGrip));
        }
        gunpart.push_back(std::move(parts));
    }
}

// The shortest list decides, so an index below the result is valid in all four: 8 models, 8
// prices, 6 catalogue entries and 7 guns in the record give 6. Without a record the result is 0,
// which stops browsing, buying and upgrading.
int VehicleSelection::gunCount() const {
    const GameData* d = record();
    size_t n = std::min(
        {Players.size(), Prices.size(), jsonplayer.size(), d ? d->carData.size() : size_t{0}});
    return static_cast<int>(n);
}

// No record or an index out of range reads as locked, so callers may ask before checking bounds
// themselves.
bool VehicleSelection::unlocked(int g) const {
    const GameData* d = record();
    return d && g >= 0 && g < static_cast<int>(d->carData.size()) &&
           d->carData[static_cast<size_t>(g)].unlocked;
}

// Takes any index and ignores one without a model, which lets the dialogs hide and restore the gun
// on view without a check.
void VehicleSelection::showModel(int g, bool on) {
    if (g >= 0 && g < static_cast<int>(Players.size())) show(Players[static_cast<size_t>(g)], on);
}

// Escape closes one layer per press, the topmost first. The no-cash notice can lie over the buy
// dialog, and the bullet panel opens over the gun panel, so another order of tests would close the
// lower layer before the upper. With nothing open it leaves the shop.
void VehicleSelection::update() {
    if (!eng::Input::getKeyDown(eng::Key::Escape)) return;
    if (shown(NoCashDialouge))
        NoCashOkButton();
    else if (shown(BuyDialouge))
        BUyButtonNOClick();
    else if (shown(BulletUpgradePannel))
        show(BulletUpgradePannel, false);
    else if (shown(GunUpgradePannel))
        backtogunselection();
    else
        back();
}

void VehicleSelection::click() { PlayButtonSound(*this, buttonSound); }

// The texts do not follow the record by themselves, so a change to balance or Diamonds has to be
// followed by this call.
void VehicleSelection::writeWallet() {
    if (const GameData* d = record()) {
        setText(balanceText, "$" + std::to_string(d->balance));
        setText(DiamondText, std::to_string(d->Diamonds));
    }
}

// Callers change the record first and then save. A standard exception ends here as a log line, so
// they still go on to repaint the screen.
void VehicleSelection::save() {
    if (GameData* d = record()) {
        try {
            SaveLoadManager::SaveData(*d);
        } catch (const std::exception& e) {
            // The change stays in the record and goes out with the next save.
            eng::logError(std::string("The gun shop could not save: ") + e.what());
        }
    }
}

// Derives the whole button set from the record, so it can be called after any change. A locked gun
// shows buy, advertisement and lock; an owned one shows upgrade and exactly one of select or
// equipped.
void VehicleSelection::applyButtonState() {
    GameData* d = record();
    int g = PlayerID;
    bool owned = unlocked(g);
    show(UPgradebutton, owned);
    show(BuyButton, !owned);
    show(adsBuyButton, !owned);
    show(LockImage, !owned);
    bool equipped = owned && d && d->equipedGun == g;
    show(equipedButton, equipped);
    show(selectButton, owned && !equipped);
    // This and the next checks test only the upper bound; they rely on PlayerID being zero or
    // more, which start and browse maintain.
    if (g < static_cast<int>(Prices.size()))
        setText(price, "$" + std::to_string(Prices[static_cast<size_t>(g)]));
    if (g < static_cast<int>(Players.size()) && Players[static_cast<size_t>(g)])
        setText(gunName, Players[static_cast<size_t>(g)]->name);
    // The advertisement progress is written only for a locked gun; for an owned one the texts keep
    // their former content.
    if (!owned && d && g < static_cast<int>(d->carData.size()) &&
        g < static_cast<int>(jsonplayer.size())) {
        setText(adWatched, std::to_string(d->carData[static_cast<size_t>(g)].watchedAds));
        setText(requiredAds, std::to_string(jsonplayer[static_cast<size_t>(g)].AdsPrice));
    }
}

void VehicleSelection::NextPlayer() { browse(+1); }

void VehicleSelection::PrevsPlayer() { browse(-1); }

// Past the first or the last gun the view stays; the camera and the sound follow anyway.
void VehicleSelection::browse(int step) {
    int next = PlayerID + step;
    if (next >= 0 && next < gunCount()) {
        // Hidden under the old number and shown under the new one: PlayerID is the only note of
        // which model is on view, so it must change between the two calls.
        showModel(PlayerID, false);
        PlayerID = next;
        showModel(PlayerID, true);
        if (PlayerID < static_cast<int>(PlayerSpecs.size()))
            show(PlayerSpecs[static_cast<size_t>(PlayerID)], true);
        applyButtonState();
        GetValues();
    }
    // Ends a close-up left by GunpartCamera.
    ChangeGunCamera();
    click();
}

void VehicleSelection::SelectPlayer() {
    click();
    GameData* d = record();
    // Only a gun the player owns can be carried into a level.
    if (!d || !unlocked(PlayerID)) return;
    d->equipedGun = PlayerID;
    // Ownership has not changed, so swapping these two buttons is enough and a full
    // applyButtonState is not needed.
    show(selectButton, false);
    show(equipedButton, true);
    save();
}

// Only asks the question; the money moves in BuyPlayer. The model is hidden behind the dialog and
// comes back when the purchase succeeds or BUyButtonNOClick declines it.
void VehicleSelection::BUyButtonClick() {
    if (unlocked(PlayerID) || PlayerID >= static_cast<int>(Prices.size())) return;
    showModel(PlayerID, false);
    if (Players.size() > static_cast<size_t>(PlayerID) && Players[static_cast<size_t>(PlayerID)])
        setText(buyDialogText, "Buy the " + Players[static_cast<size_t>(PlayerID)]->name +
                                   " for $" +
                                   std::to_string(Prices[static_cast<size_t>(PlayerID)]) + "?");
    show(BuyDialouge, true);
    click();
}

void VehicleSelection::BUyButtonNOClick() {
    showModel(PlayerID, true);
    show(BuyDialouge, false);
    click();
}

// Confirms the purchase. The balance is tested here because BUyButtonClick opens the dialog
// without looking at it.
void VehicleSelection::BuyPlayer() {
    GameData* d = record();
    int g = PlayerID;
    if (!d || g < 0 || g >= gunCount()) return;
    int p = Prices[static_cast<size_t>(g)];
    // A negative price would pass the balance test and then add cash when subtracted: -50 would
    // turn 100 into 150.
    if (p < 0) {
        eng::logError("VehicleSelection: gun " + std::to_string(g) + " has a negative price");
        return;
    }
    // A balance equal to the price is enough: 500 buys a gun at 500 and leaves 0. On refusal the
    // buy dialog stays open under the notice, so dismissing the notice returns to it.
    if (unlocked(g) || d->balance < p) {
        showModel(g, false);
        show(NoCashDialouge, true);
        return;
    }
    // Both the unlock and the payment are made before the save, so a single write carries the two
    // together.
    d->carData[static_cast<size_t>(g)].unlocked = true;
    d->balance -= p;
    save();
    applyButtonState();
    writeWallet();
    showModel(g, true);
    show(BuyDialouge, false);
    click();
}

// After a refused purchase the buy dialog is still open and the model stays hidden until that
// closes too. A notice raised from the upgrade panel has no such dialog beneath it.
void VehicleSelection::NoCashOkButton() {
    show(NoCashDialouge, false);
    // The gun comes back once no dialog covers it.
    if (!shown(BuyDialouge)) showModel(PlayerID, true);
    click();
}

void VehicleSelection::ShowAdToBuyWeapon() {
    click();
    if (unlocked(PlayerID) || !AdsManager::instance) return;
    adGun_ = PlayerID;  // the reward counts for this gun, whatever is on view when it comes
    // Set before ShowRewarded, like adGun_, so both are in place even if the reward arrives within
    // that call.
    AdsManager::instance->currentAdCall = AdCalling::buyWeapon;
    AdsManager::instance->ShowRewarded();
}

// Credits one watched advertisement, unlocks the gun when the count is reached, and starts the
// wait before the next one.
void VehicleSelection::BuyWeaponWithAds() {
    GameData* d = record();
    // The noted gun is used once and cleared, so a reward without a preceding request counts for
    // the gun on view.
    int g = adGun_ >= 0 ? adGun_ : PlayerID;
    adGun_ = -1;
    if (!d || g < 0 || g >= gunCount()) return;
    // One countdown at a time, or two chains would count the seconds twice.
    if (countdown_) stopRoutine(countdown_);
    countdown_ = startRoutine(TimeCountDown());
    CarData& car = d->carData[static_cast<size_t>(g)];
    if (!car.unlocked) {
        car.watchedAds += 1;
        // With an AdsPrice of 3, the third advertisement raises the count from 2 to 3 and unlocks
        // the gun. The catalogue index is valid because gunCount includes jsonplayer.
        if (car.watchedAds >= jsonplayer[static_cast<size_t>(g)].AdsPrice) car.unlocked = true;
        save();  // a watched advertisement is never lost
    }
    eng::Analytics::get().logEvent("RewardedAd_BuyWeapon");
    // If the player has browsed on, the buttons belong to another gun; browse repaints this one on
    // the way back.
    if (g == PlayerID) applyButtonState();
}

// Blocks the advertisement button and redraws the remaining time once a second. Rounding up means
// a _time of 2.5 reads 3, 2, 1 and then 0, at which point the button is released. _time is a
// member, so a countdown that was stopped and started again goes on from the seconds left.
eng::Routine VehicleSelection::TimeCountDown() {
    // Null when the scene gives no button here; the countdown and its text run all the same.
    eng::ui::Button* b = adsBuyButton ? adsBuyButton->getComponent<eng::ui::Button>() : nullptr;
    while (true) {
        setText(timeToWatchAd, std::to_string(static_cast<int>(std::ceil(_time))) + " Sec");
        if (_time <= 0) {
            show(adsBuyButtonFade, false);
            if (b) b->interactable = true;
            // Rewound for the next run, which then waits nine seconds whatever value the scene
            // began with.
            _time = 9;
            countdown_ = 0;
            co_return;
        }
        if (b) b->interactable = false;
        show(adsBuyButtonFade, true);
        co_await eng::WaitForSeconds{1};
        _time -= 1;
    }
}

// Brings one part into close-up at distance 10, against 30 for the whole gun. A number without a
// view changes nothing. An unset entry gives the camera no target, and SmoothFollow then holds
// still.
void VehicleSelection::GunpartCamera(int part) {
    SmoothFollow* cam = SmoothFollow::instance.get();
    if (!cam || part < 0 || part >= static_cast<int>(gunpartcam.size())) return;
    cam->target = gunpartcam[static_cast<size_t>(part)];
    cam->distance = 10;
}

// Restores both values that GunpartCamera sets; with the target alone, the whole gun would be
// framed from the close-up distance.
void VehicleSelection::ChangeGunCamera() {
    if (SmoothFollow* cam = SmoothFollow::instance.get()) {
        cam->target = Gunscameras;
        cam->distance = 30;
    }
}

void VehicleSelection::openGunUpdatepannel() {
    click();
    show(GunSelectionPannel, false);
    show(GunUpgradePannel, true);
}

// Closes the bullet panel as well, because openBulletUpdatepannel leaves the gun panel open
// beneath it.
void VehicleSelection::backtogunselection() {
    click();
    ChangeGunCamera();
    show(GunSelectionPannel, true);
    show(GunUpgradePannel, false);
    show(BulletUpgradePannel, false);
}

void VehicleSelection::openBulletUpdatepannel() {
    click();
    show(BulletUpgradePannel, true);
}

void VehicleSelection::back() {
    // Not cleared again in this component, so a second press of the button or Escape during
    // loading does not open the menu twice.
    if (leaving_) return;
    leaving_ = true;
    if (AdsManager::instance) AdsManager::instance->ShowLargeBanner();
    click();
    // The overlay does the loading when the Loading object provides one; otherwise the scene is
    // loaded directly.
    if (LoadingOverlay* o = OverlayOf(Loading))
        o->Open(SceneNames::Mainmenu, false);
    else
        eng::SceneManager::loadScene(SceneNames::Mainmenu);
}

// Buys one level of one track. The command is a stem plus the way of paying: "damagewithprice"
// takes cash, "damagewithDiamond" takes diamonds. The loop looks for the matching track, and a
// refusal breaks out of it to the repaint at the end. An unknown command matches no track and only
// repaints.
void VehicleSelection::UpdateButton(std::string command) {
    GameData* d = record();
    int g = PlayerID;
    for (UpgradeTrack t : GunUpgrades::kAll) {
        std::string stem = ui(t).command;
        bool diamonds = command == stem + "withDiamond";
        if (!diamonds && command != stem + "withprice") continue;
        if (!d || g < 0 || g >= gunCount() || !unlocked(g)) break;
        const Cars& cars = jsonplayer[static_cast<size_t>(g)];
        // level and funds are references into the record, so the arithmetic below changes the
        // player's progress directly.
        int32_t& level = GunUpgrades::Level(d->carData[static_cast<size_t>(g)], t);
        // Has to pass before level is used as an index into the price list.
        if (!GunUpgrades::CanBuy(cars, t, level, GunUpgrades::Max(*d, t))) break;
        // The entry at the current level is the price of the next one: at level 2 the third entry
        // is charged and the value for level 3 is written.
        int32_t cost = GunUpgrades::Prices(cars, t, diamonds)[static_cast<size_t>(level)];
        int32_t& funds = diamonds ? d->Diamonds : d->balance;
        // Refused as in BuyPlayer, since subtracting it would add funds.
        if (cost < 0) {
            eng::logError("VehicleSelection: a negative upgrade price in the catalogue");
            break;
        }
        if (funds < cost) {
            show(NoCashDialouge, true);
            break;
        }
        // Done before level is raised, hence level + 1; after the increment the same expression
        // would write the value one step too far. GetValues later reads the clip and ammo texts
        // from this template.
        if (data1)
            GunUpgrades::WriteStat(*data1.get(), g, t, GunUpgrades::ValueAt(cars, t, level + 1));
        funds -= cost;
        level += 1;
        save();
        click();
        break;
    }
    GetValues();
    writeWallet();
}

// Hides the groups of all tracks before showing one, so two sets of buy buttons are not on view
// together. The chosen group comes last because it is normally among those just hidden.
void VehicleSelection::EnableMenu(eng::GameObject& group) {
    for (UpgradeTrack t : GunUpgrades::kAll) show(*ui(t).group, false);
    group.setActive(true);
}

void VehicleSelection::SelectTrack(int track) {
    // The number comes from outside as a plain int, so it is checked before it becomes an enum
    // value and selects widgets.
    if (track < 0 || track >= GunUpgrades::kTracks) return;
    auto chosen = static_cast<UpgradeTrack>(track);
    click();
    // A track without a button group leaves the previous group on view.
    if (eng::GameObject* group = ui(chosen).group->get()) EnableMenu(*group);
    // Mark i belongs to track i, so the list must follow the enum's order; it may be shorter than
    // the number of tracks.
    for (size_t i = 0; i < trackMarks.size(); ++i)
        show(trackMarks[i], static_cast<int>(i) == track);
    // The part a track changes comes into close-up.
    switch (chosen) {
        // Zoom goes with the scope, ClipSize with the magazine and Stability with the grip, the
        // same pairs by which GetValues picks the model's variants.
        case UpgradeTrack::Zoom:
            GunpartCamera(0);
            break;
        case UpgradeTrack::ClipSize:
            GunpartCamera(1);
            break;
        case UpgradeTrack::Stability:
            GunpartCamera(2);
            break;
        default:
            ChangeGunCamera();
    }
}

// Repaints the stat sheet and the model's parts for the gun on view. It reads the record without
// changing it, so it may run after any action, refused ones included.
void VehicleSelection::GetValues() {
    GameData* d = record();
    int g = PlayerID;
    if (!d || g < 0 || g >= gunCount()) return;
    const CarData& car = d->carData[static_cast<size_t>(g)];
    const Cars& cars = jsonplayer[static_cast<size_t>(g)];
    std::string sheet;
    for (UpgradeTrack t : GunUpgrades::kAll) {
        TrackUi u = ui(t);
        int level = GunUpgrades::Level(car, t);
        sheet += std::string(kStatNames[static_cast<int>(t)]) + "  " +
                 std::to_string(GunUpgrades::ValueAt(cars, t, level)) + "\n";
        // A quarter of the bar per level: level 3 fills 0.75, level 4 fills it, and the clamp
        // holds higher levels at 1.
        if (*u.bar) (*u.bar)->fillAmount = std::clamp(level * 0.25f, 0.0f, 1.0f);
        // The same test as in UpdateButton, so a price appears only where that method would accept
        // the level, and level is a usable index into both price lists.
        if (GunUpgrades::CanBuy(cars, t, level, GunUpgrades::Max(*d, t))) {
            setText(*u.cash, std::to_string(
                                 GunUpgrades::Prices(cars, t, false)[static_cast<size_t>(level)]));
            setText(*u.diamond,
                    std::to_string(GunUpgrades::Prices(cars, t, true)[static_cast<size_t>(level)]));
        } else {
            setText(*u.cash, "Maxed");
            setText(*u.diamond, "Maxed");
        }
        setText(*u.value, std::to_string(GunUpgrades::ValueAt(cars, t, level)));
    }
    setText(gunStats, sheet);
    // The clip and the ammo pack show what the gun template really holds.
    if (data1 && g < static_cast<int>(data1->cars.size()) &&
        data1->cars[static_cast<size_t>(g)].Gun)
        if (Gun* gun = data1->cars[static_cast<size_t>(g)].Gun->getComponent<Gun>()) {
            // Must come after the loop, which has just put the catalogue's values into these same
            // two texts.
            setText(clipsize, std::to_string(gun->ClipSize));
            setText(Ammosize, std::to_string(gun->AmmoPack));
        }
    if (g < static_cast<int>(gunpart.size())) {
        const Gunparts& parts = gunpart[static_cast<size_t>(g)];
        // Hides all variants and then shows the one for the level, held to the list's ends: with
        // five variants, level 6 shows variant 4. If that entry is null, none is shown.
        auto pick = [](const std::vector<eng::Ref<eng::GameObject>>& variants, int level) {
            if (variants.empty()) return;
            for (const auto& v : variants) show(v, false);
            show(variants[static_cast<size_t>(
                     std::clamp(level, 0, static_cast<int>(variants.size()) - 1))],
                 true);
        };
        pick(parts.grip, car.Stabilityupgradecount);
        pick(parts.scope, car.ZoomupgradeCount);
        pick(parts.maxine, car.clipsizeupgradecount);
    }
}
