#pragma once
// A picture renderer on an offscreen context (EGL surfaceless on Mesa's software
// driver), added to the engine once per test program, and helpers to load a
// fixture scene, draw a frame and read pixels.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/scene_loader.hpp"
#include "engine/core/engine.hpp"
#include "engine/platform/paths.hpp"
#include "engine/platform/screen.hpp"
#include "engine/render/offscreen_context.hpp"
#include "engine/render/quality_settings.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/render_system.hpp"

namespace render_test {

inline eng::RenderSystem* renderer() {
    static eng::RenderSystem* r = [] {
        std::string err;
        // Kept for the whole program: the engine keeps its renderer until exit.
        static auto context = eng::OffscreenContext::create(&err);
        if (!context) {
            ADD_FAILURE() << "no offscreen GL context: " << err;
            return static_cast<eng::RenderSystem*>(nullptr);
        }
        auto sys = eng::RenderSystem::createGL(eng::RenderSystem::Output::Offscreen);
        return static_cast<eng::RenderSystem*>(&eng::Engine::get().addSystem(std::move(sys)));
    }();
    return r;
}

inline std::string fixtures() {
    return std::string(BRAKENFALL_SOURCE_DIR) + "/tests/fixtures/render";
}

class RenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Screen::setSize(320, 180);
        eng::QualitySettings::setQualityLevel(eng::QualitySettings::kDefaultLevel);
        eng::Engine::get().clearScene(true);
        eng::RenderSettings::resetStandIn();
        eng::paths::setAssetsRoot(fixtures());
        ASSERT_NE(renderer(), nullptr);
    }
    void TearDown() override {
        eng::Engine::get().clearScene(true);
        eng::QualitySettings::setQualityLevel(eng::QualitySettings::kDefaultLevel);
    }

    void load(const std::string& scene) {
        eng::Engine::get().adopt(eng::loadSceneFile("scenes/" + scene + ".json"));
    }
    eng::Image draw() {
        eng::Engine::get().frame(1.0f / 60);
        return renderer()->readPixels();
    }
};

// Colours compare within two steps of 255 per channel.
inline ::testing::AssertionResult near(eng::Color got, eng::Color want, float tol = 2.5f / 255) {
    if (std::fabs(got.r - want.r) <= tol && std::fabs(got.g - want.g) <= tol &&
        std::fabs(got.b - want.b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << got.r << ", " << got.g << ", " << got.b << "), want (" << want.r << ", "
           << want.g << ", " << want.b << ")";
}

}  // namespace render_test
