/*
 * Registers the fields of a gun's progress entry under their member names. The save file codec
 * keeps its own table of the same names, so a new field has to be added in both places.
 */
#include "game/data/CarData.hpp"

void CarData::describe(eng::TypeBuilder<CarData>& t) {
    t.field("watchedAds", &CarData::watchedAds)
        .field("GunId", &CarData::GunId)
        .field("Damageupgradecount", &CarData::Damageupgradecount)
        .field("clipsizeupgradecount", &CarData::clipsizeupgradecount)
        .field("AmmoPackupgradeCount", &CarData::AmmoPackupgradeCount)
        .field("ZoomupgradeCount", &CarData::ZoomupgradeCount)
        .field("Stabilityupgradecount", &CarData::Stabilityupgradecount)
        .field("Rangeupgradecount", &CarData::Rangeupgradecount)
        .field("Reloadtimeupgradecount", &CarData::Reloadtimeupgradecount)
        .field("unlocked", &CarData::unlocked);
}
