// The gun shop on its real scene: upgrade purchases at the edges of their
// tables, rewarded unlocks, and bounds on what the save file may hold.
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/combat/AS_Bullet.hpp"
#include "game/combat/Gun.hpp"
#include "game/data/SaveLoadManager.hpp"
#include "game/data/SceneNames.hpp"
#include "game/frontend/SavedUpgrades.hpp"
#include "game/frontend/VehicleSelection.hpp"
#include "tests/game/frontend/FrontendFixture.hpp"

namespace {

class Shop : public FrontendFixture {
  protected:
    VehicleSelection& shop() { return *comp<VehicleSelection>("Canvas"); }
    std::string text(const std::string& path) { return comp<eng::ui::Text>(path)->text; }
    int bulletDamage(int g) {
        return templates().bullet[size_t(g)]->getComponent<AS_Bullet>()->Damage;
    }
};

}  // namespace

TEST_F(Shop, DamageTrackToItsMaximumAndPast) {
    open(SceneNames::VehicleSelection);
    data().balance = 300 + 600 + 900 + 1200;  // the four steps of the first gun, exactly
    const std::string price = "Canvas/GunUpgradePannel/Buy/Damage/Cash/Price";
    const std::string bar = "Canvas/GunUpgradePannel/BulletUpgradePannel/Damage/Track/Fill";
    EXPECT_EQ(text(price), "300");
    EXPECT_FLOAT_EQ(comp<eng::ui::Image>(bar)->fillAmount, 0);
    // Each purchase writes the entry of the level it buys: 50, 60, 70, 80.
    for (int level = 1; level <= 4; ++level) {
        shop().UpdateButton("damagewithprice");
        EXPECT_EQ(data().carData[0].Damageupgradecount, level);
        EXPECT_EQ(bulletDamage(0), 40 + 10 * level);
    }
    EXPECT_EQ(data().balance, 0);
    EXPECT_FLOAT_EQ(comp<eng::ui::Image>(bar)->fillAmount, 1);
    EXPECT_EQ(text(price), "Maxed");
    EXPECT_EQ(text("Canvas/GunUpgradePannel/Buy/Damage/Diamonds/Price"), "Maxed");
    // Past the maximum nothing is bought and no panel opens, even with funds.
    data().balance = 99999;
    shop().UpdateButton("damagewithprice");
    EXPECT_EQ(data().carData[0].Damageupgradecount, 4);
    EXPECT_EQ(data().balance, 99999);
    EXPECT_FALSE(active("Canvas/NoCashDialog"));
    EXPECT_EQ(SaveLoadManager::ReadFile(SaveLoadManager::SavePath()).carData[0].Damageupgradecount,
              4);
}

TEST_F(Shop, AMaximumFromTheSaveFilePastTheTablesStopsAtTheTable) {
    open(SceneNames::VehicleSelection);
    data().maxclipsizeupgrade = 40;  // the tables hold four steps
    data().carData[0].clipsizeupgradecount = 4;
    data().balance = 1000000;
    shop().UpdateButton("clipwithprice");
    EXPECT_EQ(data().carData[0].clipsizeupgradecount, 4);
    EXPECT_EQ(data().balance, 1000000);
    shop().GetValues();
    EXPECT_EQ(text("Canvas/GunUpgradePannel/Buy/Clip/Cash/Price"), "Maxed");
    // A level past the table shows the last magazine.
    data().carData[0].clipsizeupgradecount = 9;
    shop().GetValues();
    EXPECT_TRUE(active("Guns/Marten/MagPivot/MagSlide/Magazines/Mag4"));
}

TEST_F(Shop, DiamondsBuyTheSameStepAndLeaveTheCash) {
    open(SceneNames::VehicleSelection);
    data().balance = 50;
    data().Diamonds = 1;
    shop().UpdateButton("ammowithDiamond");
    EXPECT_EQ(data().carData[0].AmmoPackupgradeCount, 1);
    EXPECT_EQ(data().Diamonds, 0);
    EXPECT_EQ(data().balance, 50);
    EXPECT_EQ(templates().cars[0].Gun->getComponent<Gun>()->AmmoPack, 25);
    EXPECT_EQ(text("Canvas/GunUpgradePannel/Rows/Ammo/Value"), "25");
    // Not enough of either: the panel, and nothing changes.
    shop().UpdateButton("ammowithDiamond");
    shop().UpdateButton("ammowithprice");
    EXPECT_TRUE(active("Canvas/NoCashDialog"));
    EXPECT_EQ(data().carData[0].AmmoPackupgradeCount, 1);
    EXPECT_EQ(data().balance, 50);
    // A command for no track changes nothing either.
    shop().UpdateButton("laserwithprice");
    EXPECT_EQ(data().balance, 50);
}

TEST_F(Shop, ARewardCountsForTheGunItWasWatchedForAndSavesAtOnce) {
    open(SceneNames::Mainmenu);  // brings the advertising manager
    open(SceneNames::VehicleSelection);
    shop().NextPlayer();  // the second gun: three videos
    shop().ShowAdToBuyWeapon();
    shop().NextPlayer();  // browsing on while the video plays
    shop().BuyWeaponWithAds();
    EXPECT_EQ(data().carData[1].watchedAds, 1);
    EXPECT_EQ(data().carData[2].watchedAds, 0);
    EXPECT_EQ(SaveLoadManager::ReadFile(SaveLoadManager::SavePath()).carData[1].watchedAds, 1);
    // Reached or passed: a count already past the price unlocks on the next video.
    shop().PrevsPlayer();
    data().carData[1].watchedAds = 5;
    shop().ShowAdToBuyWeapon();
    shop().BuyWeaponWithAds();
    EXPECT_TRUE(data().carData[1].unlocked);
    EXPECT_TRUE(active("Canvas/GunSelectionPannel/Side/Equip"));
    EXPECT_TRUE(SaveLoadManager::ReadFile(SaveLoadManager::SavePath()).carData[1].unlocked);
}

TEST_F(Shop, TwoRewardsRunOneCountdown) {
    open(SceneNames::VehicleSelection);
    shop().NextPlayer();
    shop()._time = 9;
    shop().BuyWeaponWithAds();
    shop().BuyWeaponWithAds();
    run(4.05f);
    // One chain lowers the time once a second; two would have counted 8 seconds.
    EXPECT_FLOAT_EQ(shop()._time, 5);
    EXPECT_TRUE(active("Canvas/GunSelectionPannel/Side/WatchAd/Fade"));
    run(5.1f);
    EXPECT_FALSE(active("Canvas/GunSelectionPannel/Side/WatchAd/Fade"));
    EXPECT_FLOAT_EQ(shop()._time, 9);
}

TEST_F(Shop, NumbersFromTheSaveFileStayInsideTheLists) {
    GameData saved;
    saved.equipedGun = 7;  // no such gun
    SaveLoadManager::SaveData(saved);
    open(SceneNames::VehicleSelection);
    EXPECT_EQ(shop().PlayerID, 0);
    for (int i = 0; i < 10; ++i) shop().NextPlayer();
    EXPECT_EQ(shop().PlayerID, 4);
    EXPECT_TRUE(active("Guns/Mammoth"));
    for (int i = 0; i < 10; ++i) shop().PrevsPlayer();
    EXPECT_EQ(shop().PlayerID, 0);
    // A price list shorter than the guns shortens the browsing with it.
    shop().Prices.resize(2);
    for (int i = 0; i < 5; ++i) shop().NextPlayer();
    EXPECT_EQ(shop().PlayerID, 1);
}

TEST_F(Shop, AnUnownedGunIsNeverEquipped) {
    open(SceneNames::VehicleSelection);
    shop().NextPlayer();
    shop().SelectPlayer();
    EXPECT_EQ(data().equipedGun, 0);
    EXPECT_FALSE(active("Canvas/GunSelectionPannel/Side/Equipped"));
    // Nor is an owned gun bought twice.
    data().balance = 100000;
    data().carData[1].unlocked = true;
    shop().BuyPlayer();
    EXPECT_EQ(data().balance, 100000);
}

// The holder that loads the record writes its upgrades into the templates; a
// duplicate of a reopened scene leaves them.
TEST_F(Shop, StoredUpgradesReachTheTemplatesWhenTheRecordLoads) {
    GameData saved;
    saved.carData[2].Damageupgradecount = 2;     // 70 -> the second entry, 90
    saved.carData[2].clipsizeupgradecount = 12;  // past the table: its last entry
    SaveLoadManager::SaveData(saved);
    open(SceneNames::Mainmenu);
    EXPECT_EQ(bulletDamage(2), 90);
    EXPECT_EQ(templates().cars[2].Gun->getComponent<Gun>()->ClipSize, 11);
    EXPECT_EQ(bulletDamage(0), 40);
    templates().bullet[2]->getComponent<AS_Bullet>()->Damage = 1;
    open(SceneNames::MainMenu);
    EXPECT_EQ(bulletDamage(2), 1);
}
