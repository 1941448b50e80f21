#pragma once
// Base of the test fixtures that run the engine: scene text into the running
// world, objects and components by path, and frames of a given length.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/assets/scene_loader.hpp"
#include "engine/core/engine.hpp"
#include "engine/platform/paths.hpp"
#include "engine/platform/settings.hpp"

class SceneTest : public ::testing::Test {
  protected:
    // Each test plays on player's files of its own: what a run of the game left
    // in the machine's stored settings (a "Cutscene" to play) changes no result.
    SceneTest() {
        ownData_ =
            std::filesystem::temp_directory_path() / ("bf-scene-" + std::to_string(getpid()));
        std::filesystem::create_directories(ownData_);
        eng::paths::setDataDirectory(ownData_.string());
        eng::Settings::reload();
    }
    ~SceneTest() override {
        std::error_code ec;
        std::filesystem::remove_all(ownData_, ec);
    }
    static void runFrames(int n, float dt) {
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

  private:
    std::filesystem::path ownData_;
};
