#pragma once
// One gun's entry in the gun catalogue. Every value comes from the catalogue
// resource (assets/catalogue/), none is set in code. Declaration order is the
// key order of the catalogue. Upgrade arrays are indexed by the gun's current
// upgrade count for that stat.
#include <cstdint>
#include <vector>

class Cars {
  public:
    int32_t GoldPrice = 0;
    int32_t AdsPrice = 0;  // rewarded ads that unlock the gun
    int32_t Damage = 0;
    std::vector<int32_t> Damageupgrdes;
    std::vector<int32_t> DamageUpgradeprice;
    std::vector<int32_t> DamageUpgradeDiamond;
    int32_t clipsize = 0;
    std::vector<int32_t> clipsizeupgrdes;
    std::vector<int32_t> ClipSizeUpgradeprice;
    std::vector<int32_t> ClipSizeUpgradeDiamond;
    int32_t AmmoPack = 0;
    std::vector<int32_t> AmmoPackupgrdes;
    std::vector<int32_t> AmmoPackUpgradeprice;
    std::vector<int32_t> AmmoPackUpgradeDiamond;
    int32_t zoomLenth = 0;
    std::vector<int32_t> ZoomLengthValues;
    std::vector<int32_t> ZoomUpgradeprice;
    std::vector<int32_t> ZoomUpgradeDiamond;
    int32_t Stability = 0;
    std::vector<int32_t> Stabilityupgrdes;
    std::vector<int32_t> StabilityUpgradeprice;
    std::vector<int32_t> StabilityUpgradeDiamond;
    int32_t Range = 0;
    std::vector<int32_t> Rangeupgrdes;
    std::vector<int32_t> RangeUpgradeprice;
    std::vector<int32_t> RangeUpgradeDiamond;
    int32_t Reloadtime = 0;
    std::vector<int32_t> Reloadtimeupgrdes;
    std::vector<int32_t> ReloadtimeUpgradeprice;
    std::vector<int32_t> ReloadtimeUpgradeDiamond;

    bool operator==(const Cars&) const = default;
};
