// Automation-driver steps for the player's save file, so that a script can
// check what reached the file and not only the record in memory:
//
//   save show                      prints the save as JSON (as `brakenfall save show`)
//   expect save balance 430        also Diamonds, levelsUnlocked, equipedGun
#include <sstream>
#include <string>
#include <vector>

#include "engine/driver/driver.hpp"
#include "game/data/SaveLoadManager.hpp"
#include "game/data/SaveTool.hpp"

namespace {

const bool added [[maybe_unused]] = [] {
    eng::Driver::addStep("save", [](const eng::Driver::Args& a, eng::Driver& d) -> std::string {
        if (a.size() != 2 || a[1] != "show") return "usage: save show";
        std::ostringstream err;
        std::vector<std::string> args{"show"};
        if (runSaveTool(args, d.out(), err) != 0) return err.str();
        return {};
    });
    eng::Driver::addStep(
        "save",
        [](const eng::Driver::Args& a, eng::Driver&) -> std::string {
            if (a.size() != 3) return "usage: expect save FIELD VALUE";
            GameData data;
            try {
                data = SaveLoadManager::ReadFile(SaveLoadManager::SavePath());
            } catch (const SaveLoadManager::Error& e) {
                return e.what();
            }
            int value = 0;
            if (a[1] == "balance")
                value = data.balance;
            else if (a[1] == "Diamonds")
                value = data.Diamonds;
            else if (a[1] == "levelsUnlocked")
                value = data.levelsUnlocked;
            else if (a[1] == "equipedGun")
                value = data.equipedGun;
            else
                return "no save field \"" + a[1] +
                       "\" (balance, Diamonds, levelsUnlocked, equipedGun)";
            if (std::to_string(value) == a[2]) return {};
            return "the save's " + a[1] + " is " + std::to_string(value) + ", expected " + a[2];
        },
        true);
    return true;
}();

}  // namespace
