#pragma once
// The player's progress: cash, diamonds, campaign progress, the gun carried
// into a level, records, and one CarData per gun. Field order is the order in
// the save file; names are the member names written there.
#include <cstdint>
#include <vector>

#include "engine/core/type_registry.hpp"
#include "game/data/CarData.hpp"

class GameData {
  public:
    ENG_RECORD(GameData)
    static constexpr int kGunCount = 5;

    // Defaults of a first start; gun 0 owned.
    GameData();

    int32_t balance = 100;
    int32_t Diamonds = 1;
    int32_t levelsUnlocked = 1;  // highest campaign level that may be played
    int32_t selectedGun = 0;
    int32_t equipedGun = 0;    // gun number carried into a level
    float survivalRecord = 0;  // best survival time, seconds
    float huntingRecord = 0;
    int32_t DamageUpgradeCount = 0;
    int32_t maxclipsizeupgrade = 3;
    int32_t maxAmmoPackupgrade = 3;
    int32_t maxZoomupgrade = 3;
    int32_t maxDamageUpgrade = 3;
    int32_t maxStabilityUpgrade = 3;
    int32_t maxRangeUpgrade = 3;
    int32_t maxReloadTimeUpgrade = 3;
    // Index = gun number. Always kGunCount entries: a record with any other
    // count is refused by the save file writer rather than written unreadable.
    std::vector<CarData> carData;

    // Fresh entries for every gun: nothing bought, only gun 0 owned.
    void InitializeCarNames();

    bool operator==(const GameData&) const = default;
};
