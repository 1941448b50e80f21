/*
 * Gives a level test a world of its own. SetUp makes a temporary directory named after the process
 * and the running test, points the data path at it, then reloads the settings, registers the
 * scenes and clears the old one. TearDown clears again and deletes the directory. Run values and
 * the time scale are global state, so both ends reset them.
 */
#pragma once
// A clean world with the game's own assets and a private data directory, and
// run values back at a campaign start after each test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/assets/scene_loader.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/core/time.hpp"
#include "engine/platform/paths.hpp"
#include "engine/platform/settings.hpp"
#include "game/data/RunValues.hpp"
#include "tests/support/scene_test.hpp"

class LevelWorld : public SceneTest {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("bf-level-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A directory left behind under the same name would otherwise hand its old files to this
        // test.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        eng::paths::setDataDirectory(dir_.string());
        eng::paths::setAssetsRoot(std::string(BRAKENFALL_SOURCE_DIR) + "/assets");
        // Follows the change of data directory, so the reload looks in this test's directory.
        eng::Settings::reload();
        eng::SceneManager::registerAll();
        eng::Engine::get().clearScene(true);
        eng::Time::setTimeScale(1);
        resetRunValues();
    }
    void TearDown() override {
        eng::Engine::get().clearScene(true);
        eng::Time::setTimeScale(1);
        resetRunValues();
        std::filesystem::remove_all(dir_);
    }
    static void resetRunValues() {
        RunValues::modeType = ModeType::Campaign;
        RunValues::CurrentLevel = 1;
        RunValues::leveldone = RunValues::levelfail = false;
        RunValues::Score = 0;
        RunValues::failMessage.clear();
    }
    static void frames(int n, float dt = 0.05f) { runFrames(n, dt); }
    std::filesystem::path dir_;
};
