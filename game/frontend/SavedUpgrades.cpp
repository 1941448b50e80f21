/*
 * On waking, hands the record, the parsed catalogue and the templates to GunUpgrades::ApplyAll in
 * one pass.
 */
#include "game/frontend/SavedUpgrades.hpp"

#include "engine/core/game_object.hpp"
#include "game/data/Cars.hpp"
#include "game/data/SingltonClass.hpp"
#include "game/frontend/GunUpgrades.hpp"

ENG_REGISTER(SavedUpgrades)

void SavedUpgrades::describe(eng::TypeBuilder<SavedUpgrades>& t) {
    t.field("data1", &SavedUpgrades::data1).field("jsonFile", &SavedUpgrades::jsonFile);
}

void SavedUpgrades::awake() {
    SingltonClass* holder = getComponent<SingltonClass>();
    // Instance must already point at the neighbouring holder, so SingltonClass has to claim it
    // before this awake runs.
    if (!holder || SingltonClass::Instance.get() != holder || !data1 || !jsonFile) return;
    GunUpgrades::ApplyAll(holder->data, GunUpgrades::ReadCatalogue(jsonFile->text, jsonFile.path()),
                          *data1.get());
}
