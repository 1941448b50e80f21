#pragma once
// Base of the test fixtures that run the engine: scene text into the running
// world, objects and components by path, and frames of a given length.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/scene_loader.hpp"
#include "engine/core/engine.hpp"

class SceneTest : public ::testing::Test {
  protected:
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
};
