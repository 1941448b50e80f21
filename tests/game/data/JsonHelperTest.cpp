// The gun catalogue text: {"Items": [...]}, fields by name.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "game/data/Cars.hpp"
#include "game/data/JsonHelper.hpp"

// Unknown names are skipped both inside an item and beside Items, so a catalogue with extra fields
// still loads. A missing number reads as 0 and a missing list as empty.
TEST(JsonHelper, ReadsFieldsByNameAbsentAsZeroUnknownIgnored) {
    auto items = JsonHelper::FromJson<Cars>(R"({"Items": [
        {"GoldPrice": 500, "Damageupgrdes": [10, 20, 30], "NotAField": 7, "ZoomUpgradeDiamond": []},
        {"AdsPrice": 4, "ReloadtimeUpgradeDiamond": [1, 2]}
    ], "Other": true})");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].GoldPrice, 500);
    EXPECT_EQ(items[0].AdsPrice, 0);  // absent
    EXPECT_EQ(items[0].Damageupgrdes, (std::vector<int32_t>{10, 20, 30}));
    EXPECT_TRUE(items[0].Rangeupgrdes.empty());
    EXPECT_EQ(items[1].AdsPrice, 4);
    EXPECT_EQ(items[1].ReloadtimeUpgradeDiamond, (std::vector<int32_t>{1, 2}));
}

TEST(JsonHelper, ToJsonWritesEveryFieldInDeclarationOrderAndReadsBack) {
    Cars c;
    c.GoldPrice = 1;
    c.AdsPrice = 2;
    c.ReloadtimeUpgradeDiamond = {3, 4};
    std::string compact = JsonHelper::ToJson(std::vector<Cars>{c});
    // A search backwards from position 0 can match at the start alone, so a result of 0 means the
    // text begins with this.
    EXPECT_EQ(
        compact.rfind(R"({"Items":[{"GoldPrice":1,"AdsPrice":2,"Damage":0,"Damageupgrdes":[],)", 0),
        0u)
        << compact;
    // The closing brackets right after this field show that it is written last.
    EXPECT_NE(compact.find(R"("ReloadtimeUpgradeDiamond":[3,4]}]})"), std::string::npos) << compact;
    std::string pretty = JsonHelper::ToJson(std::vector<Cars>{c, c}, true);
    EXPECT_NE(pretty.find("\n    \"Items\""), std::string::npos);
    // Two equal items go through the indented form, which shows that the added white space and the
    // separator between items do not disturb reading.
    EXPECT_EQ(JsonHelper::FromJson<Cars>(pretty), (std::vector<Cars>{c, c}));
}

TEST(JsonHelper, BadTextNamesThePlace) {
    // A message names the place by path, with items counted from zero, so the third item's field
    // is Items[2].AdsPrice. The number 1.5 is refused rather than cut to 1, and 3000000000 is
    // refused because a 32-bit integer ends at 2147483647. A null inside a list is an error too,
    // although an absent field is not.
    struct Case {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"Items": [)", "malformed JSON"},
        {R"([1, 2])", "top level"},
        {R"({"Items": 3})", "Items: expected an array"},
        {R"({"Items": [{}, 5]})", "Items[1]: expected an object"},
        {R"({"Items": [{}, {}, {"AdsPrice": "x"}]})",
         R"(Items[2].AdsPrice: expected a 32-bit integer, got "x")"},
        {R"({"Items": [{"AdsPrice": 1.5}]})", "Items[0].AdsPrice"},
        {R"({"Items": [{"GoldPrice": 3000000000}]})", "Items[0].GoldPrice"},
        {R"({"Items": [{"Rangeupgrdes": [1, null]}]})", "Items[0].Rangeupgrdes[1]"},
        {R"({"Items": [{"Rangeupgrdes": 4}]})", "Items[0].Rangeupgrdes: expected an array"},
    };
    for (const Case& c : cases) {
        try {
            JsonHelper::FromJson<Cars>(c.json);
            // Reached when nothing was thrown. Just JsonHelper::Error is caught, so another
            // exception type also fails the test.
            ADD_FAILURE() << c.json << " was accepted";
        } catch (const JsonHelper::Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.json << ": " << e.what();
        }
    }
    // A missing Items is an empty catalogue, unlike an Items of the wrong type, which is an error
    // above.
    EXPECT_TRUE(JsonHelper::FromJson<Cars>("{}").empty());
}

TEST(JsonHelper, ShippedCatalogueCoversEveryGunAndUpgradeLevel) {
    std::ifstream in(std::string(BRAKENFALL_SOURCE_DIR) + "/assets/catalogue/guns.json");
    std::stringstream text;
    text << in.rdbuf();
    auto guns = JsonHelper::FromJson<Cars>(text.str());
    // Five is also the number of guns in a new save record, so catalogue and record have to grow
    // together.
    ASSERT_EQ(guns.size(), 5u);
    // With the upgrade cap 3 of a new record, levels 0..3 can be bought.
    for (size_t g = 0; g < guns.size(); ++g) {
        const Cars& c = guns[g];
        for (const auto* table :
             {&c.Damageupgrdes,     &c.DamageUpgradeprice,     &c.DamageUpgradeDiamond,
              &c.clipsizeupgrdes,   &c.ClipSizeUpgradeprice,   &c.ClipSizeUpgradeDiamond,
              &c.AmmoPackupgrdes,   &c.AmmoPackUpgradeprice,   &c.AmmoPackUpgradeDiamond,
              &c.ZoomLengthValues,  &c.ZoomUpgradeprice,       &c.ZoomUpgradeDiamond,
              &c.Stabilityupgrdes,  &c.StabilityUpgradeprice,  &c.StabilityUpgradeDiamond,
              &c.Rangeupgrdes,      &c.RangeUpgradeprice,      &c.RangeUpgradeDiamond,
              &c.Reloadtimeupgrdes, &c.ReloadtimeUpgradeprice, &c.ReloadtimeUpgradeDiamond}) {
            // Levels 0, 1, 2 and 3 need four entries in each value, price and diamond table.
            // Raising the cap in GameData calls for longer tables here.
            EXPECT_GE(table->size(), 4u) << "gun " << g;
        }
        // Gun 0 is skipped because a new record already has it unlocked; the others need a price
        // in ads.
        if (g > 0) {
            EXPECT_GT(c.AdsPrice, 0) << "gun " << g;
        }
    }
}
