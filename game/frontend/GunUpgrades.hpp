#pragma once
// The rules of the seven upgrade tracks of a gun. A track's level lives in the
// gun's CarData entry, its maximum M in GameData, its price and value tables in
// the gun's catalogue entry (Cars). The purchase at level L costs entry L of a
// price table and gives the gun entry L of the value table; a level past M, or
// past the end of a table, is "maxed". The stat a gun has at level L is its
// base value at 0 and value entry L - 1 above.
//
// Bought stats live in the gun and bullet templates (the asset `test`), which
// a level copies: a purchase writes the new value, and a loaded record writes
// every stored level again (ApplyAll), so upgrades survive a restart.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/type_registry.hpp"

class Cars;
class CarData;
class GameData;
class test;

enum class UpgradeTrack { Damage, ClipSize, AmmoPack, Zoom, Stability, Range, ReloadTime };
ENG_ENUM(UpgradeTrack, "Damage", "ClipSize", "AmmoPack", "Zoom", "Stability", "Range", "ReloadTime")

namespace GunUpgrades {

inline constexpr int kTracks = 7;
inline constexpr UpgradeTrack kAll[kTracks] = {
    UpgradeTrack::Damage,    UpgradeTrack::ClipSize, UpgradeTrack::AmmoPack,  UpgradeTrack::Zoom,
    UpgradeTrack::Stability, UpgradeTrack::Range,    UpgradeTrack::ReloadTime};

int32_t& Level(CarData& car, UpgradeTrack t);
int32_t Level(const CarData& car, UpgradeTrack t);
int32_t Max(const GameData& data, UpgradeTrack t);
const std::vector<int32_t>& Prices(const Cars& cars, UpgradeTrack t, bool diamonds);
const std::vector<int32_t>& Values(const Cars& cars, UpgradeTrack t);
int32_t Base(const Cars& cars, UpgradeTrack t);

// Whether the purchase at `level` can still be made: not past the maximum, and
// both price tables and the value table have its entry.
bool CanBuy(const Cars& cars, UpgradeTrack t, int level, int max);
// The stat a gun has at `level`: the base at 0, else value entry level - 1
// (the last entry for a level past the table).
int32_t ValueAt(const Cars& cars, UpgradeTrack t, int level);
// Writes a stat into gun g's templates: damage and range into the bullet,
// clip, ammo pack, stability and reload time into the gun. Zoom, which the
// level reads from the record, is left alone. False when g has no template.
bool WriteStat(const test& templates, int gun, UpgradeTrack t, int32_t value);
// Writes every gun's stored levels into the templates.
void ApplyAll(const GameData& data, const std::vector<Cars>& catalogue, const test& templates);
// The gun catalogue from its JSON text; empty, with a log line naming `shownAs`,
// when it cannot be read.
std::vector<Cars> ReadCatalogue(const std::string& json, const std::string& shownAs);

}  // namespace GunUpgrades
