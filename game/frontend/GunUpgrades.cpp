/*
 * Turns an upgrade track into the right members of a gun's record and catalogue entry through one
 * table of member pointers, so the level and price rules are written once for all tracks. CanBuy
 * and ValueAt work on levels and tables alone, WriteStat puts a finished value into a template,
 * and ApplyAll joins them by replaying the stored levels. Only WriteStat knows which component
 * holds a stat.
 */
#include "game/frontend/GunUpgrades.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/platform/log.hpp"
#include "game/combat/AS_Bullet.hpp"
#include "game/combat/Gun.hpp"
#include "game/data/Cars.hpp"
#include "game/data/GameData.hpp"
#include "game/data/JsonHelper.hpp"
#include "game/frontend/test.hpp"

namespace GunUpgrades {

namespace {

// Where each track keeps its level, maximum, tables and base value.
struct TrackFields {
    int32_t CarData::*level;
    int32_t GameData::*max;
    std::vector<int32_t> Cars::*cash;
    std::vector<int32_t> Cars::*diamonds;
    std::vector<int32_t> Cars::*values;
    int32_t Cars::*base;
};

// Row order must match UpgradeTrack, because fields() uses the enum value as the index: Zoom is 3
// and so reads the fourth row. A row left out would hold null member pointers.
const TrackFields kFields[kTracks] = {
    {&CarData::Damageupgradecount, &GameData::maxDamageUpgrade, &Cars::DamageUpgradeprice,
     &Cars::DamageUpgradeDiamond, &Cars::Damageupgrdes, &Cars::Damage},
    {&CarData::clipsizeupgradecount, &GameData::maxclipsizeupgrade, &Cars::ClipSizeUpgradeprice,
     &Cars::ClipSizeUpgradeDiamond, &Cars::clipsizeupgrdes, &Cars::clipsize},
    {&CarData::AmmoPackupgradeCount, &GameData::maxAmmoPackupgrade, &Cars::AmmoPackUpgradeprice,
     &Cars::AmmoPackUpgradeDiamond, &Cars::AmmoPackupgrdes, &Cars::AmmoPack},
    {&CarData::ZoomupgradeCount, &GameData::maxZoomupgrade, &Cars::ZoomUpgradeprice,
     &Cars::ZoomUpgradeDiamond, &Cars::ZoomLengthValues, &Cars::zoomLenth},
    {&CarData::Stabilityupgradecount, &GameData::maxStabilityUpgrade, &Cars::StabilityUpgradeprice,
     &Cars::StabilityUpgradeDiamond, &Cars::Stabilityupgrdes, &Cars::Stability},
    {&CarData::Rangeupgradecount, &GameData::maxRangeUpgrade, &Cars::RangeUpgradeprice,
     &Cars::RangeUpgradeDiamond, &Cars::Rangeupgrdes, &Cars::Range},
    {&CarData::Reloadtimeupgradecount, &GameData::maxReloadTimeUpgrade,
     &Cars::ReloadtimeUpgradeprice, &Cars::ReloadtimeUpgradeDiamond, &Cars::Reloadtimeupgrdes,
     &Cars::Reloadtime},
};

const TrackFields& fields(UpgradeTrack t) { return kFields[static_cast<int>(t)]; }

}  // namespace

// Returns a reference into the record, so a caller can raise the level in place; the const
// overload returns a copy.
int32_t& Level(CarData& c, UpgradeTrack t) { return c.*fields(t).level; }
int32_t Level(const CarData& c, UpgradeTrack t) { return c.*fields(t).level; }
int32_t Max(const GameData& d, UpgradeTrack t) { return d.*fields(t).max; }
const std::vector<int32_t>& Prices(const Cars& c, UpgradeTrack t, bool diamonds) {
    return c.*(diamonds ? fields(t).diamonds : fields(t).cash);
}
const std::vector<int32_t>& Values(const Cars& c, UpgradeTrack t) { return c.*fields(t).values; }
int32_t Base(const Cars& c, UpgradeTrack t) { return c.*fields(t).base; }

// The maximum itself still passes: with max 4 and five entries in each table, levels 0 to 4 can be
// bought and 5 cannot. Both price tables need the entry, whichever currency pays.
bool CanBuy(const Cars& c, UpgradeTrack t, int level, int max) {
    if (level < 0 || level > max) return false;
    auto has = [&](const std::vector<int32_t>& v) { return level < static_cast<int>(v.size()); };
    return has(Prices(c, t, false)) && has(Prices(c, t, true)) && has(Values(c, t));
}

// With values 10, 20, 30, level 1 gives 10, level 3 gives 30, and level 5 is cut to 3 and gives 30
// too. The empty table must return first, or the index would wrap below zero.
int32_t ValueAt(const Cars& c, UpgradeTrack t, int level) {
    const std::vector<int32_t>& v = Values(c, t);
    if (level <= 0 || v.empty()) return Base(c, t);
    return v[static_cast<size_t>(std::min(level, static_cast<int>(v.size()))) - 1];
}

// The const on `templates` does not reach the objects it refers to, so a write here changes the
// shared templates themselves.
bool WriteStat(const test& templates, int gun, UpgradeTrack t, int32_t value) {
    if (gun < 0) return false;
    auto g = static_cast<size_t>(gun);
    switch (t) {
        case UpgradeTrack::Damage:
            if (g >= templates.bullet.size() || !templates.bullet[g]) return false;
            if (auto* bullet = templates.bullet[g]->getComponent<AS_Bullet>()) {
                bullet->Damage = value;
                return true;
            }
            return false;
        case UpgradeTrack::Range:
            if (g >= templates.bullet.size() || !templates.bullet[g]) return false;
            if (auto* bullet = templates.bullet[g]->getComponent<AS_Bullet>()) {
                bullet->Range = static_cast<float>(value);
                return true;
            }
            return false;
        case UpgradeTrack::ClipSize:
        case UpgradeTrack::AmmoPack: {
            if (g >= templates.cars.size() || !templates.cars[g].Gun) return false;
            Gun* gunComp = templates.cars[g].Gun->getComponent<Gun>();
            if (!gunComp) return false;
            // A level's gun starts with a full magazine of the bought size.
            if (t == UpgradeTrack::ClipSize)
                gunComp->ClipSize = gunComp->Clip = value;
            else
                gunComp->AmmoPack = value;
            return true;
        }
        case UpgradeTrack::Stability:
        case UpgradeTrack::ReloadTime: {
            if (g >= templates.cars.size() || !templates.cars[g].Gun) return false;
            Gun* gunComp = templates.cars[g].Gun->getComponent<Gun>();
            if (!gunComp) return false;
            (t == UpgradeTrack::Stability ? gunComp->Stability : gunComp->ReloadTime) = value;
            return true;
        }
        // Zoom ends here, so a false result does not by itself mean a missing template.
        default:
            return false;
    }
}

void ApplyAll(const GameData& data, const std::vector<Cars>& catalogue, const test& templates) {
    // A gun present in only one of the two lists is skipped.
    size_t n = std::min(data.carData.size(), catalogue.size());
    for (size_t g = 0; g < n; ++g)
        for (UpgradeTrack t : kAll) {
            int level = Level(data.carData[g], t);
            // Level 0 writes nothing and leaves the template's own value. Higher levels write the
            // full value, not an increase, so a second run gives the same result. A missing
            // template skips just that stat.
            if (level > 0)
                WriteStat(templates, static_cast<int>(g), t, ValueAt(catalogue[g], t, level));
        }
}

std::vector<Cars> ReadCatalogue(const std::string& json, const std::string& shownAs) {
    // The empty list returned on failure makes ApplyAll do nothing, as its count becomes 0.
    try {
        return JsonHelper::FromJson<Cars>(json);
    } catch (const JsonHelper::Error& e) {
        eng::logError("The gun catalogue " + shownAs + ": " + e.what());
        return {};
    }
}

}  // namespace GunUpgrades
