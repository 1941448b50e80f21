// The touch-controls layer as the player input reads it: the look pad's drag as
// "Mouse X" / "Mouse Y", on-screen buttons as named buttons and virtual keys.
#include "engine/touch/slider_wheel.hpp"
#include "engine/touch/touch_button.hpp"
#include "engine/touch/touch_pad.hpp"
#include "engine/ui/slider.hpp"
#include "tests/engine/ui/ui_test_support.hpp"

namespace {

using eng::Input;
using eng::Key;
using eng::TouchPhase;
using eng::Vec2;

// Reads the input the way a game component does, every frame.
class InputLog : public eng::Component {
    ENG_COMPONENT(InputLog)
    std::vector<int> fire;  // per frame: 1 held, plus 10 when pressed, plus 100 when let go
    std::vector<float> mouseX, mouseY;
    int reloads = 0, breathFrames = 0;
    // Runs once a frame, so an index into the vectors is a frame number counted from the load. The
    // tests compare whole vectors by that.
    void update() override {
        // The three answers add up to one number: the frame of a press reads 1 + 10 = 11, a later
        // held frame 1, the frame of the release 100.
        fire.push_back(Input::getButton("Fire1") + 10 * Input::getButtonDown("Fire1") +
                       100 * Input::getButtonUp("Fire1"));
        mouseX.push_back(Input::getAxis("Mouse X"));
        mouseY.push_back(Input::getAxis("Mouse Y"));
        reloads += Input::getKeyDown(Key::R);
        breathFrames += Input::getKey(Key::LeftShift);
    }
};
ENG_REGISTER(InputLog)
void InputLog::describe(eng::TypeBuilder<InputLog>&) {}

// Look pad on the left half, fire button bottom right, reload and breath buttons.
const char* kControls = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "LookPad", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0.5, 1], "sizeDelta": [0, 0]},
      {"type": "Image", "color": [0, 0, 0, 0]}, {"type": "TouchPad", "sensitivity": 0.1}]},
    {"name": "Fire", "components": [
      {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [100, 100]},
      {"type": "Image"}, {"type": "TouchButton", "button": "Fire1"}]},
    {"name": "Reload", "components": [
      {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "sizeDelta": [100, 100]},
      {"type": "Image"}, {"type": "TouchButton", "key": "R"}]},
    {"name": "Breath", "components": [
      {"type": "RectTransform", "anchorMin": [1, 0.5], "anchorMax": [1, 0.5], "pivot": [1, 0.5], "sizeDelta": [100, 100]},
      {"type": "Image"}, {"type": "TouchButton", "key": "LeftShift"}]}]},
  {"name": "Player", "components": [{"type": "InputLog"}]}]})";

// Centres of the four controls on a 1280 x 720 screen, y growing downwards. Fire is 100 x 100 in
// the bottom right corner, so it spans 1180..1280 by 620..720 and its centre is 1230, 670. The pad
// covers x 0..640. Moving a control in kControls means moving its point here.
const Vec2 kFire{1230, 670}, kReload{1230, 50}, kBreath{1230, 360}, kPad{320, 360};

class TouchControls : public uitest::UiWorld {
  protected:
    InputLog& log() { return get<InputLog>("Player"); }
};

TEST_F(TouchControls, FireIsHeldForExactlyTheFramesItIsHeld) {
    for (int held : {1, 3, 10}) {
        SCOPED_TRACE(held);
        // Called by hand because the test framework runs it once per test, not once per round. The
        // load then makes a new Player whose log starts empty, so no frames of the round before
        // are in it.
        SetUp();
        load(kControls);
        frames(2);
        Input::injectTouch(0, TouchPhase::Began, kFire);
        frames(held);
        Input::injectTouch(0, TouchPhase::Ended, kFire);
        frames(2);
        // With held = 3 the expected log is 0, 0, 11, 1, 1, 100, 0: two idle frames, the press,
        // two more held frames, the release, one idle frame.
        std::vector<int> want(2, 0);
        want.push_back(11);
        // The press frame is already in the list, so held - 1 frames follow; for held = 1 this
        // inserts nothing.
        want.insert(want.end(), held - 1, 1);
        want.push_back(100);
        want.push_back(0);
        EXPECT_EQ(log().fire, want);
    }
}

TEST_F(TouchControls, TapBetweenTwoFramesStillFiresOnce) {
    load(kControls);
    frames(1);
    Input::injectTouch(0, TouchPhase::Began, kFire);
    // Both events wait for the same frame. The press is reported there and the release a frame
    // later, giving 11 then 100; handling both at once would lose the shot for code that polls the
    // button.
    Input::injectTouch(0, TouchPhase::Ended, kFire);
    frames(3);
    EXPECT_EQ(log().fire, (std::vector<int>{0, 11, 100, 0}));
}

TEST_F(TouchControls, TheMouseWorksTheButtonsLikeAFinger) {
    load(kControls);
    frames(1);
    // The pointer has to be over the button before the press, since the press carries no position
    // of its own.
    Input::injectMouseMove(kFire);
    Input::injectMouseButton(0, true);
    frames(2);
    Input::injectMouseButton(0, false);
    frames(1);
    EXPECT_EQ(log().fire, (std::vector<int>{0, 11, 1, 100}));
}

TEST_F(TouchControls, LookPadDragReportsMouseAxesPerFrame) {
    load(kControls);
    frames(1);
    Input::injectTouch(4, TouchPhase::Began, kPad);
    frames(1);
    for (int i = 1; i <= 5; ++i) {
        // Positions are absolute, so multiplying by i moves the finger by the same 20 and -10
        // pixels each frame. Screen y grows downwards, so -10 is up and reads as a positive Mouse
        // Y.
        Input::injectTouch(4, TouchPhase::Moved, kPad + Vec2{20.0f * i, -10.0f * i});
        frames(1);
    }
    frames(1);  // held still
    // Lets go where the last move ended (5 * 20, 5 * -10), so the release adds no motion of its
    // own.
    Input::injectTouch(4, TouchPhase::Ended, kPad + Vec2{100, -50});
    frames(1);
    // 20 pixels right and 10 up a frame, 0.1 per canvas unit: 2 and 1.
    std::vector<float> x{0, 0, 2, 2, 2, 2, 2, 0, 0}, y{0, 0, 1, 1, 1, 1, 1, 0, 0};
    EXPECT_EQ(log().mouseX, x);
    EXPECT_EQ(log().mouseY, y);
    // A finger on the pad must not press the fire button in any of the nine frames.
    EXPECT_EQ(log().fire, std::vector<int>(9, 0));
}

TEST_F(TouchControls, PadMovesInCanvasUnitsSoAnyScreenTurnsTheSame) {
    // Set before the load and the first frame, so the canvas is laid out at twice the size
    // throughout. The pad then spans x 0..1280, and 640, 720 is its centre.
    eng::Screen::setSize(2560, 1440);
    load(kControls);
    frames(1);
    Input::injectTouch(4, TouchPhase::Began, {640, 720});
    frames(1);
    Input::injectTouch(4, TouchPhase::Moved, {680, 720});  // 40 pixels = 20 canvas units
    frames(1);
    EXPECT_FLOAT_EQ(log().mouseX.back(), 2);
}

TEST_F(TouchControls, FireAndLookWithTwoFingersAndVirtualKeys) {
    load(kControls);
    frames(1);
    Input::injectTouch(0, TouchPhase::Began, kFire);
    Input::injectTouch(1, TouchPhase::Began, kPad);
    frames(1);
    Input::injectTouch(1, TouchPhase::Moved, kPad + Vec2{-30, 0});
    Input::injectTouch(2, TouchPhase::Began, kReload);
    Input::injectTouch(3, TouchPhase::Began, kBreath);
    // The fire finger stays down while the others act, so frames 2 to 4 of the log must still read
    // 1.
    frames(3);
    Input::injectTouch(2, TouchPhase::Ended, kReload);
    Input::injectTouch(3, TouchPhase::Ended, kBreath);
    Input::injectTouch(0, TouchPhase::Ended, kFire);
    frames(1);
    EXPECT_EQ(log().fire, (std::vector<int>{0, 11, 1, 1, 1, 100}));
    // Index 2 is the frame after the drag: -30 pixels * 0.1 = -3.
    EXPECT_FLOAT_EQ(log().mouseX[2], -3);
    // Both keys were held for three frames: getKeyDown counts the press once, getKey counts every
    // held frame.
    EXPECT_EQ(log().reloads, 1);
    EXPECT_EQ(log().breathFrames, 3);
    // The keyboard's R is the same key.
    Input::injectKey(Key::R, true);
    frames(1);
    Input::injectKey(Key::R, false);
    frames(1);
    EXPECT_EQ(log().reloads, 2);
}

// What a control emits renamed while it runs (the driver sets the field): the new
// name reads from that frame on, the old one lets go.
TEST_F(TouchControls, RenamedControlsEmitTheirNewNames) {
    load(kControls);
    frames(1);
    Input::injectTouch(0, TouchPhase::Began, kFire);
    Input::injectTouch(4, TouchPhase::Began, kPad);
    frames(1);
    EXPECT_TRUE(Input::getButton("Fire1"));
    // The finger is still on the button, so the old name has to be released in the same frame as
    // the new one starts to read as held.
    get<eng::TouchButton>("Canvas/Fire").button = "Fire2";
    get<eng::TouchPad>("Canvas/LookPad").horizontalAxis = "Lean";
    Input::injectTouch(4, TouchPhase::Moved, kPad + Vec2{20, 0});
    frames(1);
    EXPECT_TRUE(Input::getButtonUp("Fire1"));
    EXPECT_TRUE(Input::getButton("Fire2"));
    EXPECT_FLOAT_EQ(Input::getAxis("Lean"), 2);
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse X"), 0);
    // A second rename under the same finger must let go of Fire2 as well.
    get<eng::TouchButton>("Canvas/Fire").button = "";
    frames(1);
    EXPECT_FALSE(Input::getButton("Fire2"));
    EXPECT_FALSE(Input::getButton(""));
}

TEST_F(TouchControls, HidingAHeldControlLetsGo) {
    load(kControls);
    frames(1);
    Input::injectTouch(0, TouchPhase::Began, kFire);
    frames(2);
    // No touch event ends the press here; switching the object off has to produce the release by
    // itself.
    object("Canvas/Fire").setActive(false);
    frames(2);
    object("Canvas/Fire").setActive(true);
    // The finger was down until now, yet showing the button again brings no new press, and this
    // late release no second 100.
    Input::injectTouch(0, TouchPhase::Ended, kFire);
    frames(1);
    EXPECT_EQ(log().fire, (std::vector<int>{0, 11, 1, 100, 0, 0}));
}

TEST_F(TouchControls, WheelAndPadMoveTheZoomSlider) {
    load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Zoom", "components": [{"type": "RectTransform"}, {"type": "Image"},
        {"type": "Slider", "maxValue": 3, "wholeNumbers": true}, {"type": "SliderWheel"}]}]}]})");
    auto& s = get<eng::ui::Slider>("Canvas/Zoom");
    Input::injectScroll({0, 2});
    frames(1);
    EXPECT_FLOAT_EQ(s.value, 2);
    // 2 + 5 would be 7; the slider stops at its maxValue of 3.
    Input::injectScroll({0, 5});
    frames(1);
    EXPECT_FLOAT_EQ(s.value, 3);
    Input::injectGamepadConnected(true);
    Input::injectGamepadButton(eng::GamepadButton::DpadDown, true);
    frames(2);
    EXPECT_FLOAT_EQ(s.value, 2);  // once per press
    // The slider stays at 2 although the wheel turns and the pad button is still down.
    s.interactable = false;
    Input::injectScroll({0, -1});
    frames(1);
    EXPECT_FLOAT_EQ(s.value, 2);
}

}  // namespace
