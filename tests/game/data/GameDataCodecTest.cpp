// The save file layout: exact bytes of what the game writes, round trips, and
// the other valid layouts another writer may produce.
#include <gtest/gtest.h>

#include "game/data/GameDataCodec.hpp"
#include "tests/game/data/HexFixture.hpp"

namespace {

// The record every tolerance fixture holds (see tests/fixtures/save/README.md).
GameData toleranceRecord() {
    // Fields not set here keep their defaults, so the fixtures must hold the defaults there too.
    GameData d;
    d.balance = 1234;
    d.Diamonds = 7;
    d.levelsUnlocked = 12;
    d.equipedGun = 2;
    d.survivalRecord = 95.5f;
    CarData& g = d.carData[2];
    g.GunId = 2;
    g.Damageupgradecount = 2;
    g.ZoomupgradeCount = 1;
    g.unlocked = true;
    return d;
}

// Covers negative numbers and the largest 32-bit integer. The fractions 123.25 and -0.5 are exact
// in binary, so the round trip can be compared with plain equality.
GameData everyFieldChanged() {
    GameData d;
    d.balance = -5;
    d.Diamonds = 2147483647;
    d.levelsUnlocked = 30;
    d.selectedGun = 3;
    d.equipedGun = 4;
    d.survivalRecord = 123.25f;
    d.huntingRecord = -0.5f;
    d.DamageUpgradeCount = 9;
    d.maxclipsizeupgrade = 4;
    d.maxAmmoPackupgrade = 5;
    d.maxZoomupgrade = 6;
    d.maxDamageUpgrade = 7;
    d.maxStabilityUpgrade = 8;
    d.maxRangeUpgrade = 9;
    d.maxReloadTimeUpgrade = 10;
    for (int i = 0; i < GameData::kGunCount; ++i) {
        CarData& c = d.carData[size_t(i)];
        int b = 100 * (i + 1);
        // Gun 0 gets 101 to 109 and gun 4 gets 501 to 509, so a swapped field or gun changes the
        // record. Gun 0 also ends up locked, the opposite of a new record.
        c = {b + 1, b + 2, b + 3, b + 4, b + 5, b + 6, b + 7, b + 8, b + 9, i % 2 == 1};
    }
    return d;
}

}  // namespace

TEST(GameDataCodec, DefaultRecordMatchesHandBuiltBytes) {
    // Fixed bytes catch a mistake made the same way in Encode and Decode, which a round trip would
    // let through.
    auto expected = loadHexFixture("save/default.nrbf.hex");
    EXPECT_EQ(GameDataCodec::Encode(GameData{}), expected);
    EXPECT_EQ(GameDataCodec::Decode(expected), GameData{});
}

TEST(GameDataCodec, RoundTripKeepsEveryField) {
    for (const GameData& d : {GameData{}, everyFieldChanged(), toleranceRecord()}) {
        EXPECT_EQ(GameDataCodec::Decode(GameDataCodec::Encode(d)), d);
    }
}

class OtherLayouts : public testing::TestWithParam<const char*> {};

// Checked in the reading direction alone: these layouts need not come back byte for byte from
// Encode.
TEST_P(OtherLayouts, LoadTheSameRecord) {
    auto bytes = loadHexFixture(std::string("save/") + GetParam() + ".nrbf.hex");
    EXPECT_EQ(GameDataCodec::Decode(bytes), toleranceRecord());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, OtherLayouts,
                         testing::Values("tolerance_inline", "tolerance_full_records",
                                         "tolerance_other_library", "tolerance_untyped"));
