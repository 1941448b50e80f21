/*
 * Prepares a clean process state for front-end tests and gives them short helpers to open scenes,
 * advance time and look up objects. Setup points the engine at an empty data directory and the
 * real assets, reloads the settings, clears the scene and puts the gun templates back to their
 * authored stats. A test then opens a scene by name, steps frames and inspects objects by path or
 * through the shared progress record. Teardown clears the scene and the templates again, because
 * both are shared by the tests of one process.
 */
#pragma once
// Runs the real front-end scenes in a fresh data directory, with the progress
// holder and the advertising manager that the first screens bring.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/assets/asset_ref.hpp"
#include "engine/assets/text_asset.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/platform/paths.hpp"
#include "engine/platform/settings.hpp"
#include "game/data/Cars.hpp"
#include "game/data/SingltonClass.hpp"
#include "game/frontend/GunUpgrades.hpp"
#include "game/frontend/test.hpp"

class FrontendFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("bf-frontend-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        eng::paths::setDataDirectory(dir_.string());
        // Reloading after the directory change drops values that an earlier test left in memory.
        eng::Settings::reload();
        // The assets root has to be set before resetTemplates, which loads the catalogue and the
        // templates from it.
        eng::paths::setAssetsRoot(std::string(BRAKENFALL_SOURCE_DIR) + "/assets");
        eng::SceneManager::registerAll();
        eng::Engine::get().clearScene(true);
        resetTemplates();
    }
    void TearDown() override {
        eng::Engine::get().clearScene(true);
        resetTemplates();
        std::filesystem::remove_all(dir_);
    }
    // Loads the scene and runs one frame, so components have had a first update before the test
    // looks at them.
    static void open(std::string_view scene) {
        std::string err;
        ASSERT_TRUE(eng::SceneManager::loadNow(scene, &err)) << err;
        eng::Engine::get().frame(1.0f / 60);
    }
    // Advances game time in fixed steps without waiting: run(2.05f) is about 123 frames. Zero or a
    // negative time runs none.
    static void run(float seconds) {
        for (float t = 0; t < seconds; t += 1.0f / 60) eng::Engine::get().frame(1.0f / 60);
    }
    // Needs a scene that has brought the holder to be open first, as Instance is dereferenced
    // unchecked. The reference is to the live record, so changes are seen by the next scene
    // without being saved.
    static GameData& data() { return SingltonClass::Instance->data; }
    // Returns null both when the path finds no object and when the object lacks the component.
    template <class T>
    static T* comp(const std::string& path) {
        eng::GameObject* g = eng::Engine::get().findPath(path);
        return g ? g->getComponent<T>() : nullptr;
    }
    // A path that finds nothing counts as inactive. An object that is itself on under a parent
    // that is off is inactive too.
    static bool active(const std::string& path) {
        eng::GameObject* g = eng::Engine::get().findPath(path);
        return g && g->activeInHierarchy();
    }
    // Parses the authored text anew on each call, so the result does not depend on what a test did
    // to the templates.
    static std::vector<Cars> catalogue() {
        auto text = eng::AssetCache::load<eng::TextAsset>("catalogue/guns.json");
        return GunUpgrades::ReadCatalogue(text->text, "guns.json");
    }
    // The const does not freeze the stats: WriteStat takes this same reference and changes the
    // shared object behind it.
    static const test& templates() {
        return *eng::AssetCache::load<test>("catalogue/gun_templates.json");
    }
    // Templates live for the process: every test starts from the authored stats.
    static void resetTemplates() {
        std::vector<Cars> cars = catalogue();
        // The position in the catalogue is also the gun index in the templates, so both files must
        // keep the same order. Each track gets its value at upgrade count 0, which undoes upgrades
        // applied by a test.
        for (size_t g = 0; g < cars.size(); ++g)
            for (UpgradeTrack t : GunUpgrades::kAll)
                GunUpgrades::WriteStat(templates(), static_cast<int>(g), t,
                                       GunUpgrades::ValueAt(cars[g], t, 0));
    }
    std::filesystem::path dir_;
};
