// The UI through the real renderer: Mesa's software driver on an offscreen context
// (EGL surfaceless), pixels read back from the frame.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

#include "engine/assets/scene_loader.hpp"
#include "engine/core/engine.hpp"
#include "engine/input/input_system.hpp"
#include "engine/platform/screen.hpp"
#include "engine/render/offscreen_context.hpp"
#include "engine/render/render_system.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/ui_system.hpp"

namespace {

// The static is initialized on the first call, and later tests share the same context and systems.
// A failure is remembered as well: later calls return null without trying again, and SetUp fails
// each test on it.
eng::RenderSystem* renderer() {
    static eng::RenderSystem* r = [] {
        std::string err;
        static auto context =
            eng::OffscreenContext::create(&err);  // lives until exit, like the renderer
        // ADD_FAILURE rather than an ASSERT, since ASSERT macros return nothing and this lambda
        // has to return a pointer.
        if (!context) {
            ADD_FAILURE() << "no offscreen GL context: " << err;
            // The cast gives both return statements the same type, which the lambda's deduced
            // return type requires.
            return static_cast<eng::RenderSystem*>(nullptr);
        }
        eng::Engine& e = eng::Engine::get();
        e.addSystem(std::make_unique<eng::InputSystem>());
        // The engine keeps the system; sys only points to it. The context has to exist by now,
        // because the renderer works on it.
        auto* sys = static_cast<eng::RenderSystem*>(
            &e.addSystem(eng::RenderSystem::createGL(eng::RenderSystem::Output::Offscreen)));
        e.addSystem(std::make_unique<eng::UiSystem>());
        return sys;
    }();
    return r;
}

// Alpha is ignored, as the colours compared are those of the finished frame.
bool near(eng::Color a, eng::Color b, float tol) {
    return std::fabs(a.r - b.r) < tol && std::fabs(a.g - b.g) < tol && std::fabs(a.b - b.b) < tol;
}

class UiOnGl : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Engine::get().clearScene(true);
        // A fatal failure in SetUp makes the framework skip the test body, so draw() can use the
        // renderer without checking it.
        ASSERT_NE(renderer(), nullptr);
    }
    void TearDown() override {
        eng::Engine::get().clearScene(true);
        // The screen size is shared by the whole process, so it is put back for the tests that run
        // afterwards.
        eng::Screen::setSize(1280, 720);
    }
    // Takes a scene text through one frame and returns the resulting picture. The screen size has
    // to be set before the call, and a test that draws twice clears the scene in between.
    eng::Image draw(const std::string& scene) {
        eng::Engine::get().adopt(eng::loadSceneText(scene, "test scene"));
        eng::Engine::get().frame(1.0f / 60);
        return renderer()->readPixels();
    }
};

TEST_F(UiOnGl, MarkupTextShowsEachWordInItsColour) {
    eng::Screen::setSize(480, 80);
    // The black image on the canvas gives the text a known background, so that bright pixels can
    // only come from glyphs.
    eng::Image img = draw(R"({"objects": [{"name": "Canvas", "components": [
        {"type": "Canvas", "scaleMode": "ConstantPixelSize"}, {"type": "Image", "color": [0, 0, 0, 1]}],
      "children": [{"name": "Label", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Text", "fontSize": 40, "alignment": "MiddleLeft",
         "text": "HHH <color=red>RED</color> <color=#0000ffff>BLUE</color>"}]}]}]})");
    // The column checks below assume that the picture read back is as wide as the screen.
    ASSERT_EQ(img.width, 480);
    const eng::Color wanted[] = {eng::Color::white(), eng::Color::red(), eng::Color::blue()};
    std::array<int, 3> minX{9999, 9999, 9999}, maxX{-1, -1, -1}, count{};
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            eng::Color p = img.pixel(x, y);
            // Skips the background and the dim, partly covered glyph edges, whose mixed colours
            // would say nothing about the word.
            if (std::max({p.r, p.g, p.b}) < 0.9f) continue;
            for (int k = 0; k < 3; ++k)
                if (near(p, wanted[k], 0.12f)) {
                    // Starting from 9999 and -1, the first match sets both ends; a missing colour
                    // is caught by its count.
                    minX[k] = std::min(minX[k], x);
                    maxX[k] = std::max(maxX[k], x);
                    count[k]++;
                }
        }
    for (int k = 0; k < 3; ++k) EXPECT_GT(count[k], 20) << "colour " << k;
    EXPECT_LT(maxX[0], minX[1]);
    EXPECT_LT(maxX[1], minX[2]);
    // Left-aligned: the text starts at the left edge.
    EXPECT_LT(minX[0], 10);
}

TEST_F(UiOnGl, RadialFillAtAQuarterCoversAQuarter) {
    eng::Screen::setSize(200, 200);
    eng::Image img = draw(R"({"objects": [{"name": "Canvas", "components": [
        {"type": "Canvas", "scaleMode": "ConstantPixelSize"}, {"type": "Image", "color": [0, 0, 0, 1]}],
      "children": [{"name": "Bar", "components": [{"type": "RectTransform", "sizeDelta": [100, 100]},
        {"type": "Image", "color": [1, 0, 0, 1], "imageType": "Filled", "fillMethod": "Radial360",
         "fillOrigin": 2, "fillAmount": 0.25}]}]}]})");
    std::array<int, 4> red{};  // TL, TR, BL, BR of the picture
    int total = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            if (near(img.pixel(x, y), eng::Color::red(), 0.2f)) {
                // total takes red from anywhere on the screen, the quadrants only from inside the
                // picture at 50 to 150. Red spilling outside therefore pushes the total above a
                // quarter.
                ++total;
                if (x >= 50 && x < 150 && y >= 50 && y < 150)
                    red[(y >= 100 ? 2 : 0) + (x >= 100 ? 1 : 0)]++;
            }
    // The picture has 100 x 100 = 10000 pixels, so a quarter is 2500, give or take 100.
    EXPECT_NEAR(total / 10000.0, 0.25, 0.01);
    EXPECT_NEAR(red[1] / 2500.0, 1, 0.02);  // from the top, clockwise: the top-right quarter
}

// The crosshair the way the gun draws it: a white square in onGUI.
class Crosshair : public eng::Component {
    ENG_COMPONENT(Crosshair)
    std::shared_ptr<eng::Image> picture = std::make_shared<eng::Image>(4, 4, eng::Color::white());
    // The 4x4 picture is stretched over 90 to 110 on both axes, which puts the square around the
    // centre of a 200x200 screen.
    void onGUI() override { eng::Gui::drawTexture({90, 90, 20, 20}, picture.get()); }
};
ENG_REGISTER(Crosshair)
void Crosshair::describe(eng::TypeBuilder<Crosshair>&) {}

// The HUD (blue), the crosshair (white) and the pause dialog (red) as the level
// draws them: the dialog, an overlay, covers the crosshair; the HUD does not.
TEST_F(UiOnGl, OverlayDialogCoversTheCrosshair) {
    eng::Screen::setSize(200, 200);
    // Both passes draw the same scene except for the Overlay component's enabled flag, so a
    // difference at the centre can only come from that flag.
    for (bool overlay : {true, false}) {
        // SetUp cleared the scene for the first pass only; without this the second would draw on
        // top of the objects of the first.
        eng::Engine::get().clearScene(true);
        // The dialog is 10 wide and as tall as the screen. It spans x from 95 to 105, narrower
        // than the crosshair and longer, so each can be seen alone beside the place where they
        // cross.
        eng::Image img = draw(std::string(R"({"objects": [{"name": "HUD", "components": [
            {"type": "Canvas", "scaleMode": "ConstantPixelSize"}, {"type": "Image", "color": [0, 0, 1, 1]}],
          "children": [{"name": "PauseDialog", "components": [{"type": "RectTransform", "sizeDelta": [10, 200]},
            {"type": "Image", "color": [1, 0, 0, 1]}, {"type": "Overlay", "enabled": )") +
                              (overlay ? "true" : "false") + R"(}]}]},
          {"name": "Gun", "components": [{"type": "Crosshair"}]}]})");
        SCOPED_TRACE(overlay ? "overlay" : "plain panel");
        // The only pixel of the four that both the dialog and the crosshair cover, and so the only
        // one whose colour depends on the order.
        EXPECT_TRUE(near(img.pixel(100, 100), overlay ? eng::Color::red() : eng::Color::white(), 0.02f));
        EXPECT_TRUE(near(img.pixel(92, 100), eng::Color::white(), 0.02f));  // beside the dialog
        // Far above the crosshair, the dialog shows over the HUD in both passes.
        EXPECT_TRUE(near(img.pixel(100, 20), eng::Color::red(), 0.02f));
        EXPECT_TRUE(near(img.pixel(20, 20), eng::Color::blue(), 0.02f));
    }
}

}  // namespace
