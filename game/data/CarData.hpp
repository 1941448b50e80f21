#pragma once
// One gun's entry in the progress record. Field order is the order in the
// save file; names are the member names written there.
#include <cstdint>

#include "engine/core/type_registry.hpp"

class CarData {
  public:
    ENG_RECORD(CarData)
    int32_t watchedAds = 0;  // rewarded ads watched towards unlocking this gun
    int32_t GunId = 0;
    int32_t Damageupgradecount = 0;
    int32_t clipsizeupgradecount = 0;
    int32_t AmmoPackupgradeCount = 0;
    int32_t ZoomupgradeCount = 0;  // also picks the scope model
    int32_t Stabilityupgradecount = 0;
    int32_t Rangeupgradecount = 0;
    int32_t Reloadtimeupgradecount = 0;
    bool unlocked = false;  // the player owns the gun

    bool operator==(const CarData&) const = default;
};
