#pragma once
// The player's input as game code reads it, once per frame.
//
//   Input::getAxis("Horizontal")      keyboard WASD / arrows (eased), gamepad left stick
//   Input::getAxis("Vertical")
//   Input::getAxis("Mouse X")         the look pad of the touch-controls layer, gamepad
//   Input::getAxis("Mouse Y")         right stick; up is positive
//   Input::getButton("Fire1")         on-screen buttons by name; "Jump" also Space,
//   Input::getButtonDown("Fire2")     gamepad bindings (see bindings below)
//   Input::getKey(Key::R)             keyboard keys and the virtual keys of on-screen controls
//   Input::getMouseButton(0), mousePosition(), touchCount(), getTouch(i)
//
// Positions are screen pixels, origin at the top left, y down (as the UI draws).
// Everything is latched at the start of the frame by the InputSystem: a press and
// release that both fall between two frames still reads as held for one frame.
//
// Code that reads the same button or axis every frame finds it once and reads it by
// its id: `static const AxisId look = Input::axisId("Mouse X"); Input::getAxis(look)`.
//
// Default gamepad bindings: A -> "Jump", right trigger -> "Fire1", left trigger and
// right shoulder -> "Fire2", X -> key R, Y -> key Q, left shoulder -> key LeftShift.
//
// Headless runs and tests feed input with the inject* and set* calls; they take
// effect at the next frame, in the order given.
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/key_code.hpp"
#include "engine/math/vec.hpp"

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;
    Vec2 deltaPosition;  // since the last frame
    TouchPhase phase = TouchPhase::Began;
};

enum class GamepadButton {
    A,
    B,
    X,
    Y,
    Back,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count
};
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

// The mouse's left button or a finger, as the UI routes it.
constexpr int kMousePointer = -1;
struct PointerEvent {
    enum Type { Down, Move, Up } type = Down;
    int pointerId = kMousePointer;
    Vec2 position;
};

// A named button or axis found once (Input::buttonId, Input::axisId). An id stays
// good for the whole run, across Input::reset; a default one reads as not held / 0.
struct ButtonId {
    int index = -1;
};
struct AxisId {
    int index = -1;
};

// Something that emits named axes, buttons or keys each frame (an on-screen control).
class VirtualInputSource {
  public:
    virtual ~VirtualInputSource() = default;
    // Called once a frame after pointers were routed; calls Input::holdButton etc.
    virtual void publishInput() = 0;
};

// What takes the frame's pointer events to the controls under them (the UI).
class PointerRouter {
  public:
    virtual ~PointerRouter() = default;
    virtual void routePointers(const std::vector<PointerEvent>& events) = 0;
};

// The id of a control's button or axis, named by one of its fields (which may be
// renamed while it runs): found by the name again only when the name changed.
class NamedId {
  public:
    ButtonId button(const std::string& name);
    AxisId axis(const std::string& name);

  private:
    bool renamed(const std::string& name);
    std::string name_;
    bool found_ = false;
    int index_ = -1;
};

class Input {
  public:
    // ---- reading ------------------------------------------------------------
    // The id of the named button or axis, made if no one has used the name yet.
    static ButtonId buttonId(std::string_view name);
    static AxisId axisId(std::string_view name);

    static float getAxis(AxisId a);
    static float getAxis(std::string_view name);
    // The same without easing of keyboard axes.
    static float getAxisRaw(AxisId a);
    static float getAxisRaw(std::string_view name);

    static bool getButton(ButtonId b);
    static bool getButton(std::string_view name);
    static bool getButtonDown(ButtonId b);
    static bool getButtonDown(std::string_view name);
    static bool getButtonUp(ButtonId b);
    static bool getButtonUp(std::string_view name);

    static bool getKey(Key k);
    static bool getKeyDown(Key k);
    static bool getKeyUp(Key k);
    // By name ("R", "Left Shift"); an unknown name reads as not held.
    static bool getKey(std::string_view name);
    static bool getKeyDown(std::string_view name);
    static bool getKeyUp(std::string_view name);

    // 0 left, 1 right, 2 middle.
    static bool getMouseButton(int button);
    static bool getMouseButtonDown(int button);
    static bool getMouseButtonUp(int button);
    static Vec2 mousePosition();
    // Whether the mouse has been seen over the window at all.
    static bool mousePresent();
    // Wheel notches this frame; y > 0 turns away from the player.
    static Vec2 mouseScrollDelta();

    static int touchCount();
    static Touch getTouch(int index);  // 0..touchCount()-1; a default touch otherwise

    // Text typed this frame; '\b' stands for backspace, '\n' for return.
    static const std::string& inputString();

    static bool gamepadConnected();
    static bool getGamepadButton(GamepadButton b);
    static bool getGamepadButtonDown(GamepadButton b);
    static float getGamepadAxis(GamepadAxis a);  // sticks -1..1 (y down positive), triggers 0..1

    // Pointer events of this frame, in order (for the UI).
    static const std::vector<PointerEvent>& pointerEvents();

    // ---- feeding (headless runs, tests, the automation driver) ---------------
    static void injectKey(Key k, bool down);
    static void injectMouseButton(int button, bool down);
    static void injectMouseMove(Vec2 position);
    static void injectScroll(Vec2 notches);
    // Began / Moved / Ended / Canceled of finger `fingerId`.
    static void injectTouch(int fingerId, TouchPhase phase, Vec2 position);
    static void injectText(std::string_view utf8);
    static void injectGamepadConnected(bool connected);
    static void injectGamepadButton(GamepadButton b, bool down);
    static void injectGamepadAxis(GamepadAxis a, float value);
    // Holds a named button until it is set up again.
    static void setButton(std::string_view name, bool down);
    // Holds an axis at `value` until cleared (value wins over other sources when larger).
    static void setAxis(std::string_view name, float value);
    static void clearAxis(std::string_view name);
    // Forgets all state and everything injected (tests); the ids stay good.
    static void reset();

    // ---- on-screen controls ----------------------------------------------------
    // Called from VirtualInputSource::publishInput, for this frame only. A control
    // that publishes every frame finds its button or axis once (NamedId) and holds it
    // by id.
    static void holdButton(std::string_view name);
    static void holdButton(ButtonId b);
    static void holdKey(Key k);
    static void addAxis(std::string_view name, float value);
    static void addAxis(AxisId a, float value);
    // A control adds itself while enabled; adding one twice is a programmer error
    // (assert.hpp).
    static void addSource(VirtualInputSource* s);
    static void removeSource(VirtualInputSource* s);

    // The UI routes this frame's pointer events through this before sources publish;
    // null for none. The router stays the caller's.
    static void setPointerRouter(PointerRouter* router);

    // An input field has focus and wants typed text (the platform may show a keyboard).
    static void setTextInputWanted(bool on);
    static bool textInputWanted();

    // ---- the platform's side (InputSystem) --------------------------------------
    // The frame's input, in order; run by InputSystem::processFrame.
    static void beginFrame();     // per-frame values cleared, injected input applied
    static void routeAndLatch();  // pointers routed, sources published, edges latched
    // Immediate forms used while the platform's events are polled.
    static void applyKey(Key k, bool down);
    static void applyMouseButton(int button, bool down);
    static void applyMouseMove(Vec2 position);
    static void applyScroll(Vec2 notches);
    static void applyTouch(int fingerId, TouchPhase phase, Vec2 position);
    static void applyText(std::string_view utf8);
    static void applyGamepadConnected(bool connected);
    static void applyGamepadButton(GamepadButton b, bool down);
    static void applyGamepadAxis(GamepadAxis a, float value);
};

}  // namespace eng
