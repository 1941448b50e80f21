/*
 * Gives animation tests an empty engine, their fixture folder as the assets root and normal time
 * scale, plus short helpers to load scene text, run frames and reach objects by path.
 */
#pragma once
// A clean world on the animation fixtures for each test.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/scene_loader.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/time.hpp"
#include "engine/platform/paths.hpp"

class AnimWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::paths::setAssetsRoot(BRAKENFALL_SOURCE_DIR "/tests/fixtures/anim");
        eng::Engine::get().clearScene(true);
        eng::Time::setTimeScale(1);
    }
    void TearDown() override {
        eng::Engine::get().clearScene(true);
        eng::Time::setTimeScale(1);
    }
    static void frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) eng::Engine::get().frame(dt);
    }
    static void load(const std::string& text) {
        eng::Engine::get().adopt(eng::loadSceneText(text, "test"));
    }
    static eng::Transform& part(const std::string& path) {
        return eng::Engine::get().findPath(path)->transform();
    }
    // The object must be loaded and carry a T, because the lookup is dereferenced unchecked; the
    // reference is good until the scene is cleared.
    template <class T>
    static T& comp(const std::string& path) {
        return *eng::Engine::get().findPath(path)->getComponent<T>();
    }
};
