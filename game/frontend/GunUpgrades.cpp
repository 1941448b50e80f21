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

int32_t& Level(CarData& c, UpgradeTrack t) {
    switch (t) {
        case UpgradeTrack::Damage:
            return c.Damageupgradecount;
        case UpgradeTrack::ClipSize:
            return c.clipsizeupgradecount;
        case UpgradeTrack::AmmoPack:
            return c.AmmoPackupgradeCount;
        case UpgradeTrack::Zoom:
            return c.ZoomupgradeCount;
        case UpgradeTrack::Stability:
            return c.Stabilityupgradecount;
        case UpgradeTrack::Range:
            return c.Rangeupgradecount;
        case UpgradeTrack::ReloadTime:
            break;
    }
    return c.Reloadtimeupgradecount;
}

int32_t Level(const CarData& c, UpgradeTrack t) { return Level(const_cast<CarData&>(c), t); }

int32_t Max(const GameData& d, UpgradeTrack t) {
    switch (t) {
        case UpgradeTrack::Damage:
            return d.maxDamageUpgrade;
        case UpgradeTrack::ClipSize:
            return d.maxclipsizeupgrade;
        case UpgradeTrack::AmmoPack:
            return d.maxAmmoPackupgrade;
        case UpgradeTrack::Zoom:
            return d.maxZoomupgrade;
        case UpgradeTrack::Stability:
            return d.maxStabilityUpgrade;
        case UpgradeTrack::Range:
            return d.maxRangeUpgrade;
        case UpgradeTrack::ReloadTime:
            break;
    }
    return d.maxReloadTimeUpgrade;
}

const std::vector<int32_t>& Prices(const Cars& c, UpgradeTrack t, bool diamonds) {
    switch (t) {
        case UpgradeTrack::Damage:
            return diamonds ? c.DamageUpgradeDiamond : c.DamageUpgradeprice;
        case UpgradeTrack::ClipSize:
            return diamonds ? c.ClipSizeUpgradeDiamond : c.ClipSizeUpgradeprice;
        case UpgradeTrack::AmmoPack:
            return diamonds ? c.AmmoPackUpgradeDiamond : c.AmmoPackUpgradeprice;
        case UpgradeTrack::Zoom:
            return diamonds ? c.ZoomUpgradeDiamond : c.ZoomUpgradeprice;
        case UpgradeTrack::Stability:
            return diamonds ? c.StabilityUpgradeDiamond : c.StabilityUpgradeprice;
        case UpgradeTrack::Range:
            return diamonds ? c.RangeUpgradeDiamond : c.RangeUpgradeprice;
        case UpgradeTrack::ReloadTime:
            break;
    }
    return diamonds ? c.ReloadtimeUpgradeDiamond : c.ReloadtimeUpgradeprice;
}

const std::vector<int32_t>& Values(const Cars& c, UpgradeTrack t) {
    switch (t) {
        case UpgradeTrack::Damage:
            return c.Damageupgrdes;
        case UpgradeTrack::ClipSize:
            return c.clipsizeupgrdes;
        case UpgradeTrack::AmmoPack:
            return c.AmmoPackupgrdes;
        case UpgradeTrack::Zoom:
            return c.ZoomLengthValues;
        case UpgradeTrack::Stability:
            return c.Stabilityupgrdes;
        case UpgradeTrack::Range:
            return c.Rangeupgrdes;
        case UpgradeTrack::ReloadTime:
            break;
    }
    return c.Reloadtimeupgrdes;
}

int32_t Base(const Cars& c, UpgradeTrack t) {
    switch (t) {
        case UpgradeTrack::Damage:
            return c.Damage;
        case UpgradeTrack::ClipSize:
            return c.clipsize;
        case UpgradeTrack::AmmoPack:
            return c.AmmoPack;
        case UpgradeTrack::Zoom:
            return c.zoomLenth;
        case UpgradeTrack::Stability:
            return c.Stability;
        case UpgradeTrack::Range:
            return c.Range;
        case UpgradeTrack::ReloadTime:
            break;
    }
    return c.Reloadtime;
}

bool CanBuy(const Cars& c, UpgradeTrack t, int level, int max) {
    if (level < 0 || level > max) return false;
    auto has = [&](const std::vector<int32_t>& v) { return level < static_cast<int>(v.size()); };
    return has(Prices(c, t, false)) && has(Prices(c, t, true)) && has(Values(c, t));
}

int32_t ValueAt(const Cars& c, UpgradeTrack t, int level) {
    const std::vector<int32_t>& v = Values(c, t);
    if (level <= 0 || v.empty()) return Base(c, t);
    return v[static_cast<size_t>(std::min(level, static_cast<int>(v.size()))) - 1];
}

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
            if (t == UpgradeTrack::ClipSize)
                gunComp->ClipSize = value;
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
        default:
            return false;
    }
}

void ApplyAll(const GameData& data, const std::vector<Cars>& catalogue, const test& templates) {
    size_t n = std::min(data.carData.size(), catalogue.size());
    for (size_t g = 0; g < n; ++g)
        for (UpgradeTrack t : kAll) {
            int level = Level(data.carData[g], t);
            if (level > 0) WriteStat(templates, static_cast<int>(g), t, ValueAt(catalogue[g], t, level));
        }
}

std::vector<Cars> ReadCatalogue(const std::string& json, const std::string& shownAs) {
    try {
        return JsonHelper::FromJson<Cars>(json);
    } catch (const JsonHelper::Error& e) {
        eng::logError("The gun catalogue " + shownAs + ": " + e.what());
        return {};
    }
}

}  // namespace GunUpgrades
