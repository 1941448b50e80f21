/*
 * Pins the values a new save record starts with and checks that resetting the guns gives those
 * same gun values back without touching the rest of the record.
 */
#include <gtest/gtest.h>

#include "game/data/GameData.hpp"

TEST(GameData, FirstStartDefaults) {
    GameData d;
    EXPECT_EQ(d.balance, 100);
    EXPECT_EQ(d.Diamonds, 1);
    EXPECT_EQ(d.levelsUnlocked, 1);
    EXPECT_EQ(d.equipedGun, 0);
    EXPECT_EQ(d.selectedGun, 0);
    EXPECT_EQ(d.survivalRecord, 0.0f);
    EXPECT_EQ(d.huntingRecord, 0.0f);
    EXPECT_EQ(d.DamageUpgradeCount, 0);
    for (int cap :
         {d.maxclipsizeupgrade, d.maxAmmoPackupgrade, d.maxZoomupgrade, d.maxDamageUpgrade,
          d.maxStabilityUpgrade, d.maxRangeUpgrade, d.maxReloadTimeUpgrade})
        EXPECT_EQ(cap, 3);
    ASSERT_EQ(d.carData.size(), 5u);
    for (size_t i = 0; i < d.carData.size(); ++i) {
        CarData expected;
        // Gun 0 is the one gun a new player owns.
        expected.unlocked = i == 0;
        EXPECT_EQ(d.carData[i], expected) << "gun " << i;
    }
}

TEST(GameData, InitializeCarNamesResetsEveryGun) {
    GameData d;
    d.balance = 7;
    // Every field, the unlocked flag included, is moved off its default first, so a field the
    // reset skips would show.
    for (CarData& c : d.carData) c = {1, 2, 3, 4, 5, 6, 7, 8, 9, true};
    d.InitializeCarNames();
    EXPECT_EQ(d.balance, 7);  // only the guns are reset
    EXPECT_EQ(d.carData, GameData{}.carData);
}
