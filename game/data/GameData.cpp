/*
 * Builds the progress record of a first start and registers its fields by name. The constructor
 * leaves the plain values to their member initialisers and has InitializeCarNames fill the gun
 * entries.
 */
#include "game/data/GameData.hpp"

GameData::GameData() : carData(kGunCount) { InitializeCarNames(); }

void GameData::InitializeCarNames() {
    // Replaces the whole vector, so earlier upgrades are lost and the size is kGunCount again.
    // GunId stays 0 in every entry; the index tells the guns apart.
    carData.assign(kGunCount, CarData{});
    carData[0].unlocked = true;
}

void GameData::describe(eng::TypeBuilder<GameData>& t) {
    t.field("balance", &GameData::balance)
        .field("Diamonds", &GameData::Diamonds)
        .field("levelsUnlocked", &GameData::levelsUnlocked)
        .field("selectedGun", &GameData::selectedGun)
        .field("equipedGun", &GameData::equipedGun)
        .field("survivalRecord", &GameData::survivalRecord)
        .field("huntingRecord", &GameData::huntingRecord)
        .field("DamageUpgradeCount", &GameData::DamageUpgradeCount)
        .field("maxclipsizeupgrade", &GameData::maxclipsizeupgrade)
        .field("maxAmmoPackupgrade", &GameData::maxAmmoPackupgrade)
        .field("maxZoomupgrade", &GameData::maxZoomupgrade)
        .field("maxDamageUpgrade", &GameData::maxDamageUpgrade)
        .field("maxStabilityUpgrade", &GameData::maxStabilityUpgrade)
        .field("maxRangeUpgrade", &GameData::maxRangeUpgrade)
        .field("maxReloadTimeUpgrade", &GameData::maxReloadTimeUpgrade)
        .field("carData", &GameData::carData);
}
