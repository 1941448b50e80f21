#pragma once
// A clean world for each test, with the fixture assets folder.
#include <gtest/gtest.h>

#include "engine/assets/scene_loader.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/time.hpp"
#include "engine/platform/paths.hpp"
#include "probes.hpp"

class World : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::paths::setAssetsRoot(BRAKENFALL_TEST_ASSETS);
        eng::Engine::get().clearScene(true);
        eng::Time::setTimeScale(1);
        probe::calls().clear();
    }
    void TearDown() override {
        eng::Engine::get().clearScene(true);
        eng::Time::setTimeScale(1);
    }
    static void frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) eng::Engine::get().frame(dt);
    }
    // Loads scene text into the running world; returns the objects' roots.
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
};
