// The engine's own input: keyboard axes, keys by name, gamepad bindings, touches.
#include "engine/input/input.hpp"

#include <SDL.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "engine/input/input_system.hpp"
#include "tests/engine/ui/ui_test_support.hpp"

namespace {

using eng::GamepadAxis;
using eng::GamepadButton;
using eng::Input;
using eng::Key;
using eng::TouchPhase;

// Injected input is read back only after frames() has run, so the tests follow the order inject,
// run frames, expect.
class InputTest : public uitest::UiWorld {};

TEST_F(InputTest, KeyboardAxesEaseWhileRawOnesJump) {
    Input::injectKey(Key::D, true);
    frames(1);
    EXPECT_FLOAT_EQ(Input::getAxisRaw("Horizontal"), 1);
    // The eased axis moves towards its target at 3 units per second, so the first frame covers 3 *
    // kDt of the way to 1.
    EXPECT_NEAR(Input::getAxis("Horizontal"), 3 * uitest::kDt, 1e-5);
    frames(30);
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), 1);
    // Turning back starts from 0, not from the far side.
    Input::injectKey(Key::D, false);
    Input::injectKey(Key::LeftArrow, true);
    frames(1);
    // The value drops to 0 at the reversal and then takes one step the other way. Easing on from
    // the old side would give 1 - 3 * kDt here.
    EXPECT_NEAR(Input::getAxis("Horizontal"), -3 * uitest::kDt, 1e-5);
    Input::injectKey(Key::LeftArrow, false);
    Input::injectKey(Key::W, true);
    Input::injectKey(Key::DownArrow, true);
    frames(1);
    EXPECT_FLOAT_EQ(Input::getAxisRaw("Vertical"), 0);  // both ways at once
    // LeftArrow was released before this same frame, and the raw axis shows it at once, with no
    // easing back.
    EXPECT_FLOAT_EQ(Input::getAxisRaw("Horizontal"), 0);
}

TEST_F(InputTest, GamepadDrivesAxesAndBoundButtons) {
    Input::injectGamepadConnected(true);
    Input::injectGamepadAxis(GamepadAxis::LeftX, 0.1f);  // inside the dead zone
    Input::injectGamepadAxis(GamepadAxis::LeftY, -1);    // stick pushed forward
    Input::injectGamepadAxis(GamepadAxis::RightTrigger, 0.9f);
    Input::injectGamepadButton(GamepadButton::A, true);
    Input::injectGamepadButton(GamepadButton::X, true);
    frames(1);
    EXPECT_TRUE(Input::gamepadConnected());
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), 0);
    // The stick reports forward as -1 while the axis counts forward as +1, so the sign is turned
    // round. The full value is there after one frame, unlike the eased keyboard axis.
    EXPECT_FLOAT_EQ(Input::getAxis("Vertical"), 1);
    EXPECT_TRUE(Input::getButtonDown("Fire1"));
    EXPECT_TRUE(Input::getButton("Jump"));
    // Pad button X also counts as the keyboard key R, so a script that asks for the key works with
    // a pad.
    EXPECT_TRUE(Input::getKeyDown(Key::R));
    // The pad goes away with A still held and the stick still pushed. That has to count as a
    // release, or the button and the axis would stay stuck.
    Input::injectGamepadConnected(false);
    frames(1);
    EXPECT_TRUE(Input::getButtonUp("Fire1"));
    EXPECT_FLOAT_EQ(Input::getAxis("Vertical"), 0);
}

TEST_F(InputTest, ScriptedButtonsAxesAndKeys) {
    Input::setButton("Fire2", true);
    Input::setAxis("Mouse X", 0.5f);
    Input::injectKey(Key::Space, true);
    frames(1);
    EXPECT_TRUE(Input::getButtonDown("Fire2"));
    EXPECT_TRUE(Input::getButton("Jump"));  // Space is bound to Jump
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse X"), 0.5f);
    // Nothing new is set before this frame: the button stays held, but its down edge lasts for a
    // single frame.
    frames(1);
    EXPECT_TRUE(Input::getButton("Fire2"));
    EXPECT_FALSE(Input::getButtonDown("Fire2"));
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse X"), 0.5f);  // held until cleared
    Input::setButton("Fire2", false);
    Input::clearAxis("Mouse X");
    frames(1);
    EXPECT_TRUE(Input::getButtonUp("Fire2"));
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse X"), 0);
    // Unknown names read as not pressed and as 0, so a wrong name does not stop the caller.
    EXPECT_FALSE(Input::getButton("NoSuchButton"));
    EXPECT_FLOAT_EQ(Input::getAxis("NoSuchAxis"), 0);
}

// Code that reads a control every frame finds it once; its id reads what the name
// reads, for a name first met through the id too, and stays good across a reset.
TEST_F(InputTest, IdsReadWhatTheirNamesRead) {
    const eng::ButtonId crouch = Input::buttonId("Crouch"), jump = Input::buttonId("Jump");
    const eng::AxisId lean = Input::axisId("Lean"), horizontal = Input::axisId("Horizontal");
    EXPECT_EQ(Input::buttonId("Crouch").index, crouch.index);
    Input::reset();
    Input::setButton("Prone", false);  // a new name after the reset takes a new id
    Input::setButton("Crouch", true);
    Input::setAxis("Lean", 0.25f);
    Input::injectKey(Key::D, true);
    Input::injectKey(Key::Space, true);
    frames(1);
    EXPECT_TRUE(Input::getButtonDown(crouch));
    EXPECT_TRUE(Input::getButton(jump));  // bound to Space
    EXPECT_FLOAT_EQ(Input::getAxis(lean), 0.25f);
    EXPECT_FLOAT_EQ(Input::getAxisRaw(horizontal), 1);
    EXPECT_FLOAT_EQ(Input::getAxis(horizontal), Input::getAxis("Horizontal"));
    Input::setButton("Crouch", false);
    frames(1);
    EXPECT_TRUE(Input::getButtonUp(crouch));
    EXPECT_FALSE(Input::getButton(crouch));
    for (int bad : {-1, 100000}) {
        EXPECT_FALSE(Input::getButton(eng::ButtonId{bad}));
        EXPECT_FLOAT_EQ(Input::getAxis(eng::AxisId{bad}), 0);
    }
}

// On-screen controls publish once a frame; one that takes another off screen while
// publishing (a panel closing) keeps the removed one from publishing that frame.
TEST_F(InputTest, AControlRemovedWhileOthersPublishPublishesNothing) {
    struct Source : eng::VirtualInputSource {
        const char* button;
        Source* removes = nullptr;
        explicit Source(const char* b) : button(b) {}
        void publishInput() override {
            Input::holdButton(button);
            if (removes) Input::removeSource(removes);
        }
    };
    Source first("Fire1"), second("Fire2");
    first.removes = &second;
    Input::addSource(&first);
    Input::addSource(&second);
    frames(1);
    EXPECT_TRUE(Input::getButton("Fire1"));
    EXPECT_FALSE(Input::getButton("Fire2"));
    first.removes = nullptr;
    Input::addSource(&second);
    frames(1);
    EXPECT_TRUE(Input::getButton("Fire2")) << "back on screen";
    Input::removeSource(&first);
    Input::removeSource(&second);
}

// A key reads held, pressed and let go on the right frames whatever holds it (the
// keyboard, a gamepad button bound to it, an on-screen control), and then rests.
TEST_F(InputTest, AKeyComesToRestWhateverHeldIt) {
    struct Control : eng::VirtualInputSource {
        bool on = false;
        void publishInput() override {
            if (on) Input::holdKey(Key::R);
        }
    } control;
    Input::addSource(&control);
    Input::injectGamepadConnected(true);
    const std::pair<const char*, std::function<void(bool)>> holders[] = {
        {"keyboard", [](bool on) { Input::injectKey(Key::R, on); }},
        {"gamepad X", [](bool on) { Input::injectGamepadButton(GamepadButton::X, on); }},
        {"on-screen control", [&](bool on) { control.on = on; }},
    };
    for (const auto& [what, hold] : holders) {
        SCOPED_TRACE(what);
        std::string seen;  // per frame: held, pressed, let go
        auto read = [&] {
            frames(1);
            seen += std::to_string(Input::getKey(Key::R)) +
                    std::to_string(Input::getKeyDown(Key::R)) +
                    std::to_string(Input::getKeyUp(Key::R)) + " ";
        };
        hold(true);
        read();
        read();
        hold(false);
        read();
        read();
        EXPECT_EQ(seen, "110 100 001 000 ");
    }
    // Pressed and let go between two frames: held for one frame.
    std::string seen;
    Input::injectKey(Key::R, true);
    Input::injectKey(Key::R, false);
    for (int i = 0; i < 3; ++i) {
        frames(1);
        seen += std::to_string(Input::getKey(Key::R)) + std::to_string(Input::getKeyUp(Key::R));
    }
    EXPECT_EQ(seen, "100100");
    Input::removeSource(&control);
}

// Letter case, spaces and underscores make no difference to the lookup, and some keys have short
// names as well, such as "ctrl" for LeftControl.
TEST(KeyNames, ReadTheWaysScriptsWriteThem) {
    const std::pair<const char*, Key> cases[] = {
        {"R", Key::R},
        {"r", Key::R},
        {"X", Key::X},
        {"z", Key::Z},
        {"LeftShift", Key::LeftShift},
        {"Left Shift", Key::LeftShift},
        {"left_shift", Key::LeftShift},
        {"LeftControl", Key::LeftControl},
        {"ctrl", Key::LeftControl},
        {"Up", Key::UpArrow},
        {"1", Key::Alpha1},
        {"Enter", Key::Return},
        {"F12", Key::F12},
    };
    for (auto& [name, key] : cases) {
        SCOPED_TRACE(name);
        // This has to be an ASSERT, because the next line dereferences the optional, which is
        // undefined when it is empty.
        ASSERT_TRUE(eng::keyFromName(name).has_value());
        EXPECT_EQ(*eng::keyFromName(name), key);
    }
    EXPECT_FALSE(eng::keyFromName("").has_value());
    EXPECT_FALSE(eng::keyFromName("Hyper").has_value());
    EXPECT_EQ(eng::keyName(Key::LeftShift), "LeftShift");
}

TEST_F(InputTest, TouchesGoThroughTheirPhases) {
    // Lists the phases in index order, so one comparison checks the number of touches, their order
    // and their phases.
    auto phases = [] {
        std::vector<TouchPhase> out;
        for (int i = 0; i < Input::touchCount(); ++i) out.push_back(Input::getTouch(i).phase);
        return out;
    };
    Input::injectTouch(7, TouchPhase::Began, {10, 10});
    frames(1);
    EXPECT_EQ(phases(), std::vector<TouchPhase>{TouchPhase::Began});
    EXPECT_EQ(Input::getTouch(0).fingerId, 7);
    frames(1);
    // A finger that sent no event since the last frame is still reported, as Stationary.
    EXPECT_EQ(phases(), std::vector<TouchPhase>{TouchPhase::Stationary});
    Input::injectTouch(7, TouchPhase::Moved, {15, 12});
    Input::injectTouch(7, TouchPhase::Moved, {20, 14});
    frames(1);
    EXPECT_EQ(phases(), std::vector<TouchPhase>{TouchPhase::Moved});
    // Both moves fall into one frame and are merged: from (10, 10) to (20, 14) is (10, 4), not
    // just the last step of (5, 2).
    EXPECT_EQ(Input::getTouch(0).deltaPosition, eng::Vec2(10, 4));
    Input::injectTouch(7, TouchPhase::Ended, {20, 14});
    // A tap of another finger between two frames: began now, ended in the next frame.
    Input::injectTouch(8, TouchPhase::Began, {50, 50});
    Input::injectTouch(8, TouchPhase::Ended, {50, 50});
    frames(1);
    // Finger 7 keeps index 0 while it ends, and finger 8 follows it. Its own end is held back, so
    // that a script gets to see the touch begin.
    EXPECT_EQ(phases(), (std::vector<TouchPhase>{TouchPhase::Ended, TouchPhase::Began}));
    frames(1);
    EXPECT_EQ(phases(), std::vector<TouchPhase>{TouchPhase::Ended});
    frames(1);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::getTouch(5).fingerId, 0);  // out of range: a default touch
}

TEST_F(InputTest, MouseButtonEdgesAndTypedText) {
    Input::injectMouseButton(1, true);
    Input::injectText("ab");
    Input::injectKey(Key::Backspace, true);
    frames(1);
    EXPECT_TRUE(Input::getMouseButtonDown(1));
    // Backspace is injected as a key, not as text, yet it joins the string as "\b" behind the
    // typed letters.
    EXPECT_EQ(Input::inputString(), "ab\b");
    Input::injectMouseButton(1, false);
    frames(1);
    EXPECT_TRUE(Input::getMouseButtonUp(1));
    EXPECT_EQ(Input::inputString(), "");
    EXPECT_FALSE(Input::getMouseButton(7));
}

TEST_F(InputTest, OneFrameOfInputHoweverManyCallers) {
    Input::injectKey(Key::Q, true);
    frames(1);
    // The UI runs the frame's input too; a second run in the same frame changes nothing.
    eng::InputSystem::processFrame();
    // If the second run compared the key states again, the fresh press would look like a held key
    // and the down edge would be lost.
    EXPECT_TRUE(Input::getKeyDown(Key::Q));
}

// The platform's events, through SDL's offscreen video driver (no display needed).
TEST_F(InputTest, PlatformEventsBecomeInput) {
    // SDL reads this variable while it picks a video driver, so it must be set before the init
    // call below.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        GTEST_SKIP() << "no SDL video here: " << SDL_GetError();
    Input::setTextInputWanted(true);  // typing reaches the game only while a field wants it
    frames(1);
    // SDL copies the event into its queue, so the caller can clear and reuse its own variable
    // straight away.
    auto push = [](SDL_Event e) { SDL_PushEvent(&e); };
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_z;
    push(e);
    // SDL_Event is a union, so it is cleared between uses to keep bytes of the previous event out
    // of the next one.
    e = {};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = 1;
    e.wheel.preciseY = 1;
    push(e);
    e = {};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 991;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    push(e);
    e = {};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, "é", sizeof(e.text.text));
    push(e);
    frames(1);
    EXPECT_TRUE(Input::getKeyDown(Key::Z));
    EXPECT_EQ(Input::mouseScrollDelta().y, 1);
    ASSERT_EQ(Input::touchCount(), 1);
    // SDL gives finger positions as fractions of the window: 0.5 x 1280 = 640 and 0.25 x 720 =
    // 180, with y still counted from the top.
    EXPECT_EQ(Input::getTouch(0).position, eng::Vec2(640, 180));
    // SDL's own finger id, 991, is replaced by a small number starting at 0.
    EXPECT_EQ(Input::getTouch(0).fingerId, 0);
    EXPECT_EQ(Input::inputString(), "é");
    // Read before the quit event is pushed, so that the two checks below tie the change to that
    // event.
    bool quitBefore = eng::Engine::get().quitRequested();
    e = {};
    e.type = SDL_QUIT;
    push(e);
    frames(1);
    EXPECT_TRUE(eng::Engine::get().quitRequested());
    EXPECT_FALSE(quitBefore);
    Input::setTextInputWanted(false);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
