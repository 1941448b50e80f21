// The surviving holder of the progress record, run through real scene
// switches of the main-menu scene that holds it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/engine.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/platform/log.hpp"
#include "engine/platform/paths.hpp"
#include "game/data/SaveLoadManager.hpp"
#include "game/data/SceneNames.hpp"
#include "game/data/SingltonClass.hpp"

namespace fs = std::filesystem;

namespace {

// The holder outlives scene switches, so it would also outlive a test. SetUp and TearDown
// therefore both clear the scene including survivors, and each test starts without an Instance and
// with an empty save directory.
class Singlton : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("bf-singlton-" + std::to_string(getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // The directories and the scene registration must be in place before a test opens a scene,
        // because the holder reads or creates the save as its scene loads.
        eng::paths::setDataDirectory(dir_.string());
        eng::paths::setAssetsRoot(std::string(BRAKENFALL_SOURCE_DIR) + "/assets");
        eng::SceneManager::registerAll();
        eng::Engine::get().clearScene(true);  // no survivor of an earlier test
    }
    void TearDown() override {
        eng::Engine::get().clearScene(true);
        fs::remove_all(dir_);
    }
    // The function returns void because ASSERT_TRUE leaves it with a plain return on failure; err
    // then carries the loader's reason into the message.
    static void open(std::string_view scene) {
        std::string err;
        ASSERT_TRUE(eng::SceneManager::loadNow(scene, &err)) << err;
    }
    // Counts the surviving instance and duplicates alike, which checking Instance alone could not
    // show.
    static int holders() { return int(eng::findObjectsOfType<SingltonClass>(true).size()); }
    fs::path dir_;
};

}  // namespace

TEST_F(Singlton, FirstStartWritesAndHoldsTheDefaultRecord) {
    ASSERT_FALSE(SingltonClass::Instance);
    open(SceneNames::Mainmenu);
    ASSERT_TRUE(SingltonClass::Instance);
    EXPECT_EQ(SingltonClass::Instance->data, GameData{});
    ASSERT_TRUE(fs::exists(SaveLoadManager::SavePath()));
    EXPECT_EQ(SaveLoadManager::ReadFile(SaveLoadManager::SavePath()), GameData{});
}

TEST_F(Singlton, LoadsAnExistingSave) {
    GameData saved;
    saved.balance = 999;
    saved.carData[1].unlocked = true;
    // Saved before the scene opens, since that is when the holder loads its record.
    SaveLoadManager::SaveData(saved);
    open(SceneNames::Mainmenu);
    EXPECT_EQ(SingltonClass::Instance->data, saved);
}

TEST_F(Singlton, ReopeningTheSceneKeepsInstanceAndUnsavedChanges) {
    open(SceneNames::Mainmenu);
    // A raw pointer is kept to compare identity: equal data in a new object would not prove that
    // the holder survived.
    SingltonClass* first = SingltonClass::Instance.get();
    first->data.balance = 12345;  // not saved
    open(SceneNames::ModeSelection);
    EXPECT_EQ(SingltonClass::Instance.get(), first);  // survived the switch
    EXPECT_EQ(holders(), 1);
    // "MainMenu" opens the same scene as "Mainmenu": a duplicate appears.
    open(SceneNames::MainMenu);
    EXPECT_EQ(eng::SceneManager::activeSceneName(), "Mainmenu");
    // The duplicate exists beside the first holder but neither takes over Instance nor reloads the
    // record, so the unsaved 12345 stays.
    EXPECT_EQ(holders(), 2);
    EXPECT_EQ(SingltonClass::Instance.get(), first);
    EXPECT_EQ(first->data.balance, 12345);
    // The duplicate ends with its scene; the instance stays.
    open(SceneNames::GameOver);
    EXPECT_EQ(holders(), 1);
    EXPECT_EQ(SingltonClass::Instance.get(), first);
    // 100 is the default balance written at the first start. The switches carried 12345 in memory
    // without saving it.
    EXPECT_EQ(SaveLoadManager::ReadFile(SaveLoadManager::SavePath()).balance, 100);
}

TEST_F(Singlton, DamagedSaveStartsFromTheDefaultRecordAndKeepsTheFile) {
    // Written directly to the save path, so there is no backup to fall back on and the default
    // record is the only way to start.
    std::ofstream(SaveLoadManager::SavePath(), std::ios::binary) << "not a save file at all";
    open(SceneNames::Mainmenu);
    EXPECT_EQ(SingltonClass::Instance->data, GameData{});
    EXPECT_TRUE(eng::log::contains("Damaged save file"));
    std::ifstream aside(SaveLoadManager::SavePath() + ".damaged");
    std::string kept((std::istreambuf_iterator<char>(aside)), {});
    EXPECT_EQ(kept, "not a save file at all");
}

TEST_F(Singlton, EveryPlaceholderSceneOpens) {
    // Opening is the whole check, through the assertion inside open. Both spellings of the main
    // menu are included because each must resolve to a scene.
    for (auto name :
         {SceneNames::Mainmenu, SceneNames::MainMenu, SceneNames::ModeSelection,
          SceneNames::LevelSelection, SceneNames::VehicleSelection, SceneNames::GameOver})
        open(name);
}
