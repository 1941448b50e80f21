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

class LevelWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("bf-level-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        eng::paths::setDataDirectory(dir_.string());
        eng::paths::setAssetsRoot(std::string(BRAKENFALL_SOURCE_DIR) + "/assets");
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
    static void frames(int n, float dt = 0.05f) {
        for (int i = 0; i < n; ++i) eng::Engine::get().frame(dt);
    }
    static void load(const std::string& text) {
        eng::Engine::get().adopt(eng::loadSceneText(text, "test"));
    }
    static eng::GameObject* at(const std::string& path) {
        return eng::Engine::get().findPath(path);
    }
    template <class T>
    static T* comp(const std::string& path) {
        auto* g = at(path);
        return g ? g->getComponent<T>() : nullptr;
    }
    std::filesystem::path dir_;
};
