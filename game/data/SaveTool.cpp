/*
 * Runs one save command and turns its outcome into an exit code. The command word picks a branch,
 * SaveLoadManager does the reading and writing, and whatever it throws ends in the single handler
 * as code 1. Wrong usage leaves through usage() with code 2. Results go to out and problems to
 * err, so a caller can capture them separately.
 */
#include "game/data/SaveTool.hpp"

#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>

#include "game/data/SaveLoadManager.hpp"

namespace {

constexpr const char* kUsage =
    "usage: save show [PATH]   print a save file as JSON (default: the player's save)\n"
    "       save new PATH      write a first-start save file\n"
    "       save check PATH    check a save file: exit 0 if valid, 1 with the reason if not\n";

// ordered_json keeps insertion order, so the output lists the fields in the order they are
// assigned here; a plain json object would sort them by key.
nlohmann::ordered_json toJson(const GameData& d) {
    nlohmann::ordered_json j;
    j["balance"] = d.balance;
    j["Diamonds"] = d.Diamonds;
    j["levelsUnlocked"] = d.levelsUnlocked;
    j["selectedGun"] = d.selectedGun;
    j["equipedGun"] = d.equipedGun;
    j["survivalRecord"] = d.survivalRecord;
    j["huntingRecord"] = d.huntingRecord;
    j["DamageUpgradeCount"] = d.DamageUpgradeCount;
    j["maxclipsizeupgrade"] = d.maxclipsizeupgrade;
    j["maxAmmoPackupgrade"] = d.maxAmmoPackupgrade;
    j["maxZoomupgrade"] = d.maxZoomupgrade;
    j["maxDamageUpgrade"] = d.maxDamageUpgrade;
    j["maxStabilityUpgrade"] = d.maxStabilityUpgrade;
    j["maxRangeUpgrade"] = d.maxRangeUpgrade;
    j["maxReloadTimeUpgrade"] = d.maxReloadTimeUpgrade;
    nlohmann::ordered_json cars = nlohmann::ordered_json::array();
    for (const CarData& c : d.carData) {
        nlohmann::ordered_json e;
        e["watchedAds"] = c.watchedAds;
        e["GunId"] = c.GunId;
        e["Damageupgradecount"] = c.Damageupgradecount;
        e["clipsizeupgradecount"] = c.clipsizeupgradecount;
        e["AmmoPackupgradeCount"] = c.AmmoPackupgradeCount;
        e["ZoomupgradeCount"] = c.ZoomupgradeCount;
        e["Stabilityupgradecount"] = c.Stabilityupgradecount;
        e["Rangeupgradecount"] = c.Rangeupgradecount;
        e["Reloadtimeupgradecount"] = c.Reloadtimeupgradecount;
        e["unlocked"] = c.unlocked;
        cars.push_back(std::move(e));
    }
    j["carData"] = std::move(cars);
    return j;
}

// Returns the exit code so that a caller can report and leave in one statement.
int usage(std::ostream& err, const std::string& problem) {
    err << "save: " << problem << "\n" << kUsage;
    return 2;
}

}  // namespace

int runSaveTool(std::span<const std::string> args) {
    return runSaveTool(args, std::cout, std::cerr);
}

int runSaveTool(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    // Must come before the empty check: a lone "save" then counts as a missing command.
    if (!args.empty() && args[0] == "save") args = args.subspan(1);
    if (args.empty()) return usage(err, "missing command");
    const std::string& cmd = args[0];
    auto rest = args.subspan(1);
    // Tested before the command is recognised, so an unknown command with two more words gets this
    // message. Below here rest holds one path or nothing.
    if (rest.size() > 1) return usage(err, "too many arguments for " + cmd);
    try {
        if (cmd == "show") {
            std::string path = rest.empty() ? SaveLoadManager::SavePath() : rest[0];
            // Reading finishes before anything is printed, so a bad file leaves out empty.
            GameData d = SaveLoadManager::ReadFile(path);
            // NaN or infinite record times print as null rather than failing.
            out << toJson(d).dump(2) << "\n";
            return 0;
        }
        if (cmd == "new") {
            if (rest.empty()) return usage(err, "save new needs a PATH");
            std::error_code ec;
            // WriteFile replaces its target, so this test is what protects an existing file. The
            // error_code overload reports trouble in ec instead of throwing.
            if (std::filesystem::exists(rest[0], ec)) {
                err << "save: " << rest[0] << " already exists; not overwritten\n";
                return 1;
            }
            // WriteFile rather than SaveData, which would write to the player's own save and
            // rotate its backups.
            SaveLoadManager::WriteFile(rest[0], GameData{});
            out << "wrote a first-start save to " << rest[0] << "\n";
            return 0;
        }
        if (cmd == "check") {
            if (rest.empty()) return usage(err, "save check needs a PATH");
            // The record is dropped: a file counts as valid when it reads and decodes without
            // throwing.
            SaveLoadManager::ReadFile(rest[0]);
            out << rest[0] << ": valid save file\n";
            return 0;
        }
    } catch (const std::exception& e) {
        err << "save: " << e.what() << "\n";
        return 1;
    }
    // Each known command returns inside its branch, so only an unmatched word gets here.
    return usage(err, "unknown command \"" + cmd + "\"");
}
