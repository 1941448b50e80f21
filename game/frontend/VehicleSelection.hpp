#pragma once
// The gun shop (the class sells guns despite its name). One gun at a time is on
// view under the follow camera: browse, buy with cash, unlock by watching
// rewarded advertisements, equip, and upgrade along seven tracks with cash or
// diamonds (GunUpgrades). Every change is made in the progress record and
// saved at once.
//
// The gun models on view are copies of the "Model" of each gun template of
// `data1`, built under `modelParent` when the shop opens; `Players` and
// `gunpart` (scope, magazine and grip variants by upgrade level) point into them.
// Guns are browsed over the gun numbers every list knows: the record's guns,
// the catalogue, the prices and the models.
#include <string>
#include <vector>

#include "engine/assets/asset_ref.hpp"
#include "engine/assets/text_asset.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/core/component.hpp"
#include "game/data/Cars.hpp"
#include "game/data/Gunparts.hpp"
#include "game/frontend/GunUpgrades.hpp"
#include "game/frontend/test.hpp"

class GameData;
namespace eng::ui {
class Button;
class Image;
class Text;
}  // namespace eng::ui

class VehicleSelection : public eng::Component {
    ENG_COMPONENT(VehicleSelection)

    static eng::Ref<VehicleSelection> instance;

    int PlayerID = 0;  // the gun on view
    std::vector<eng::Ref<eng::GameObject>> Players;
    std::vector<int> Prices;
    eng::Ref<eng::ui::Text> price, adWatched, requiredAds, timeToWatchAd, gunName, buyDialogText;
    float _time = 0;
    std::vector<eng::Ref<eng::GameObject>> PlayerSpecs;
    eng::Ref<eng::ui::Text> balanceText, DiamondText;
    eng::Ref<eng::GameObject> BuyDialouge, NoCashDialouge;
    eng::Ref<eng::GameObject> UPgradebutton, BuyButton, adsBuyButton, adsBuyButtonFade, LockImage;
    eng::Ref<eng::GameObject> selectButton, equipedButton;
    eng::Ref<eng::GameObject> GunSelectionPannel, GunUpgradePannel, BulletUpgradePannel;
    eng::AssetRef<eng::TextAsset> jsonFile;  // the gun catalogue
    std::vector<Cars> jsonplayer;            // parsed when the shop opens
    eng::AssetRef<test> data1;
    eng::Ref<eng::Transform> modelParent;
    std::vector<Gunparts> gunpart;
    eng::Ref<eng::Transform> Gunscameras;
    std::vector<eng::Ref<eng::Transform>> gunpartcam;  // 0 scope, 1 magazine, 2 grip
    eng::Ref<eng::GameObject> Loading;
    eng::AssetRef<eng::AudioClip> buttonSound;

    // The stat sheet, per track in the order damage, clip size, ammo pack,
    // zoom, stability, range, reload time.
    eng::Ref<eng::GameObject> DamageBuyButtons, ClipBuyButtons, AmmoBuyButtons, ZoomBuyButtons,
        StabilityBuyButtons, RangeBuyButtons, ReloadtimeBuyButtons;
    eng::Ref<eng::ui::Image> Damagebar, clipcbar, Ammobar, ZoomBar, Stabilitybar, Rangebar,
        Reloadbar;
    eng::Ref<eng::ui::Text> DamageupgradepriceT, DamageupgradeDiamondT, clipsizeupgradeprice,
        clipsizeupgradeDiamond, Ammosizeupgradeprice, AmmosizeupgradeDiamond, AZoomSizeupgradeprice,
        ZoomSizeupgradeDiamond, StabilityupgradepriceT, StabilityupgradeDiamondT,
        RangeupgradepriceT, RangeupgradeDiamondT, ReloadupgradepriceT, ReloadupgradeDiamondT;
    // Value texts beside the bars.
    eng::Ref<eng::ui::Text> DamageValueT, clipsize, Ammosize, ZoomSize, StabilityValueT,
        RangeValueT, ReloadValueT;
    // The stat sheet of the gun on view in short, on the browsing panel.
    eng::Ref<eng::ui::Text> gunStats;
    // Marks on the track rows: which track's buttons are shown.
    std::vector<eng::Ref<eng::GameObject>> trackMarks;

    void awake() override;
    void start() override;
    void update() override;

    void NextPlayer();
    void PrevsPlayer();
    void SelectPlayer();
    void BUyButtonClick();
    void BuyPlayer();
    void BUyButtonNOClick();
    void NoCashOkButton();
    void ShowAdToBuyWeapon();
    void BuyWeaponWithAds();
    void GunpartCamera(int part);
    void ChangeGunCamera();
    void openGunUpdatepannel();
    void backtogunselection();
    void openBulletUpdatepannel();
    void back();

    void UpdateButton(std::string command);
    void EnableMenu(eng::GameObject& group);
    void SelectTrack(int track);
    void GetValues();

    // The number of guns that can be browsed.
    int gunCount() const;

  private:
    struct TrackUi {
        eng::Ref<eng::GameObject>* group;
        eng::Ref<eng::ui::Image>* bar;
        eng::Ref<eng::ui::Text>*cash, *diamond, *value;
        const char* command;  // the command's stem: "<stem>withprice", "<stem>withDiamond"
    };
    TrackUi ui(UpgradeTrack t);
    void buildModels();
    void browse(int step);
    void applyButtonState();
    void showModel(int g, bool on);
    void writeWallet();
    void save();
    void click();
    bool unlocked(int g) const;
    eng::Routine TimeCountDown();
    eng::RoutineId countdown_ = 0;
    int adGun_ = -1;  // the gun the running rewarded advertisement pays for
    bool leaving_ = false;
};
