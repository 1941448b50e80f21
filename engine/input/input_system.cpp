/*
 * Turns SDL events into Input calls once per frame. InputSystem::processFrame lets Input clear its
 * per-frame values, drains the SDL queue through pollPlatform, and then has Input route pointers
 * and latch edges; that order must stay. Small helpers translate SDL key codes, pad codes, finger
 * ids and window coordinates into the engine's own terms. The open gamepad, the live fingers and
 * the last processed frame sit in one static Platform shared by them all.
 */
#include "engine/input/input_system.hpp"

#include <SDL.h>

#include <cmath>
#include <map>

#include "engine/input/input.hpp"
#include "engine/platform/log.hpp"
#include "engine/platform/screen.hpp"

namespace eng {

namespace {

// State kept between polls. It belongs to the process, not to an InputSystem, so fingers and
// lastFrame carry over if the system is destroyed and created again.
struct Platform {
    bool padSubsystem = false;
    bool textInputOn = true;  // SDL starts with text input on for desktops
    // False until the first poll, which therefore starts or stops text input explicitly instead of
    // relying on the assumed initial value of textInputOn.
    bool textStateKnown = false;
    SDL_GameController* pad = nullptr;
    // Instance id of the open pad, or -1 for none. Button, axis and removal events are matched
    // against it, so those of other pads are dropped.
    SDL_JoystickID padId = -1;
    std::map<SDL_FingerID, int> fingers;  // SDL finger -> small finger id
    // Starts at -1 so that frame 0 does not count as already processed.
    int lastFrame = -1;
};
Platform& platform() {
    static Platform p;
    return p;
}

// Translates by key code, which follows the keyboard layout, not the physical position. The three
// range checks need Key to list its letters, digits and function keys in SDL's order without gaps:
// SDLK_c lies 2 after SDLK_a, so it becomes Key::A + 2. Keys not covered give Key::None.
Key keyOf(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z)
        return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<Key>(static_cast<int>(Key::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:  // a phone's back key
            return Key::Escape;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_LSHIFT:
            return Key::LeftShift;
        case SDLK_RSHIFT:
            return Key::RightShift;
        case SDLK_LCTRL:
            return Key::LeftControl;
        case SDLK_RCTRL:
            return Key::RightControl;
        case SDLK_LALT:
            return Key::LeftAlt;
        case SDLK_RALT:
            return Key::RightAlt;
        case SDLK_UP:
            return Key::UpArrow;
        case SDLK_DOWN:
            return Key::DownArrow;
        case SDLK_LEFT:
            return Key::LeftArrow;
        case SDLK_RIGHT:
            return Key::RightArrow;
        case SDLK_HOME:
            return Key::Home;
        case SDLK_END:
            return Key::End;
        default:
            return Key::None;
    }
}

// Spelled out because the two enums do not line up: SDL has a guide button between Back and Start,
// so its Start is 6 while GamepadButton::Start is 5. On false, out is left unwritten and the
// caller must not read it.
bool padButtonOf(Uint8 b, GamepadButton& out) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A:
            out = GamepadButton::A;
            return true;
        case SDL_CONTROLLER_BUTTON_B:
            out = GamepadButton::B;
            return true;
        case SDL_CONTROLLER_BUTTON_X:
            out = GamepadButton::X;
            return true;
        case SDL_CONTROLLER_BUTTON_Y:
            out = GamepadButton::Y;
            return true;
        case SDL_CONTROLLER_BUTTON_BACK:
            out = GamepadButton::Back;
            return true;
        case SDL_CONTROLLER_BUTTON_START:
            out = GamepadButton::Start;
            return true;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            out = GamepadButton::LeftStick;
            return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            out = GamepadButton::RightStick;
            return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            out = GamepadButton::LeftShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            out = GamepadButton::RightShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            out = GamepadButton::DpadUp;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            out = GamepadButton::DpadDown;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            out = GamepadButton::DpadLeft;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            out = GamepadButton::DpadRight;
            return true;
        default:
            return false;
    }
}

// Same contract as padButtonOf: out is written only when the result is true.
bool padAxisOf(Uint8 a, GamepadAxis& out) {
    switch (a) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            out = GamepadAxis::LeftX;
            return true;
        case SDL_CONTROLLER_AXIS_LEFTY:
            out = GamepadAxis::LeftY;
            return true;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            out = GamepadAxis::RightX;
            return true;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            out = GamepadAxis::RightY;
            return true;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            out = GamepadAxis::LeftTrigger;
            return true;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            out = GamepadAxis::RightTrigger;
            return true;
        default:
            return false;
    }
}

// Window coordinates to drawable pixels (they differ on high-density screens).
Vec2 toPixels(Uint32 windowId, float x, float y) {
    SDL_Window* w = SDL_GetWindowFromID(windowId);
    // An event may name a window that no longer exists; the window under the mouse stands in, and
    // without one the coordinates pass through unscaled.
    if (!w) w = SDL_GetMouseFocus();
    if (!w) return {x, y};
    int ww = 0, wh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    if (ww <= 0 || wh <= 0) return {x, y};
    // With a window 1280 units wide and a screen 2560 pixels wide, x = 100 becomes 200.
    return {x * Screen::width() / ww, y * Screen::height() / wh};
}

// Gives a finger the lowest id not in use. With ids 0 and 1 taken a new finger gets 2; if 0 has
// been lifted, the next one gets 0 again. Without create, an unknown finger yields -1 and the map
// stays unchanged.
int fingerFor(SDL_FingerID f, bool create) {
    auto& m = platform().fingers;
    auto it = m.find(f);
    if (it != m.end()) return it->second;
    if (!create) return -1;
    int id = 0;
    for (bool used = true; used; ++id) {
        used = false;
        // Ids are the map's values, not its keys, so each candidate is checked against every live
        // finger.
        for (auto& [k, v] : m) used = used || v == id;
        if (!used) break;
    }
    m[f] = id;
    return id;
}

// Takes a device index, as the added event carries, and stores the instance id that later events
// use. Only one pad is open at a time; while it is, further ones are ignored.
void openPad(int deviceIndex) {
    Platform& p = platform();
    if (p.pad || !SDL_IsGameController(deviceIndex)) return;
    p.pad = SDL_GameControllerOpen(deviceIndex);
    if (!p.pad) return;
    p.padId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p.pad));
    Input::applyGamepadConnected(true);
}

void pollPlatform() {
    Platform& p = platform();
    if (!p.padSubsystem) {
        // Set before the attempt, so a failed init warns once and is not repeated every frame. SDL
        // announces pads that are already plugged in with added events, so the loop below finds
        // them too.
        p.padSubsystem = true;
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
            logWarning(std::string("gamepads are not available: ") + SDL_GetError());
    }
    // Text input only while an input field has focus.
    if (!p.textStateKnown || p.textInputOn != Input::textInputWanted()) {
        // SDL is called only when the wanted state changes, apart from the first poll.
        p.textStateKnown = true;
        p.textInputOn = Input::textInputWanted();
        if (p.textInputOn)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                Engine::get().requestQuit();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_RESIZED) {
                    SDL_Window* w = SDL_GetWindowFromID(e.window.windowID);
                    // The event's own size is the fallback when the window cannot be found;
                    // otherwise the size in pixels replaces it, as Screen counts pixels.
                    int pw = e.window.data1, ph = e.window.data2;
                    if (w) SDL_GetWindowSizeInPixels(w, &pw, &ph);
                    // An empty size is skipped, so Screen keeps its last usable one and the
                    // scaling in toPixels stays meaningful.
                    if (pw > 0 && ph > 0) Screen::setSize(pw, ph);
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                Key k = keyOf(e.key.keysym.sym);
                bool down = e.type == SDL_KEYDOWN;
                // Repeats never reach applyKey. Printable characters repeat through SDL_TEXTINPUT,
                // but backspace and return produce no such event, so their characters are supplied
                // here.
                if (down && e.key.repeat) {
                    // Held keys repeat only as typing.
                    if (k == Key::Backspace) Input::applyText("\b");
                    if (k == Key::Return) Input::applyText("\n");
                    break;
                }
                Input::applyKey(k, down);
                break;
            }
            case SDL_TEXTINPUT:
                Input::applyText(e.text.text);
                break;
            case SDL_MOUSEMOTION:
                // Mouse events that SDL makes up from touches are dropped, as the finger events
                // below already report the same contact.
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                Input::applyMouseMove(toPixels(e.motion.windowID, static_cast<float>(e.motion.x),
                                               static_cast<float>(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                int b = e.button.button == SDL_BUTTON_LEFT     ? 0
                        : e.button.button == SDL_BUTTON_RIGHT  ? 1
                        : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                               : -1;
                // The position goes first, so that the button change happens where the click was,
                // even if no motion event came before it.
                Input::applyMouseMove(toPixels(e.button.windowID, static_cast<float>(e.button.x),
                                               static_cast<float>(e.button.y)));
                Input::applyMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
                break;
            }
            case SDL_MOUSEWHEEL: {
                float dy = e.wheel.preciseY, dx = e.wheel.preciseX;
                // With flipped scrolling SDL reports the opposite sign; negating restores the
                // usual one, so a preciseY of -1 is passed on as 1.
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                    dx = -dx;
                    dy = -dy;
                }
                Input::applyScroll({dx, dy});
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // SDL gives finger positions as fractions of the window, so they scale by the
                // screen size directly and bypass toPixels: 0.5 on a 1920 pixel wide screen is
                // 960.
                Vec2 pos{e.tfinger.x * Screen::width(), e.tfinger.y * Screen::height()};
                // Only a finger going down may claim an id. Motion or release of a finger not in
                // the map yields -1 and is ignored.
                int id = fingerFor(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
                if (id < 0) break;
                TouchPhase ph = e.type == SDL_FINGERDOWN     ? TouchPhase::Began
                                : e.type == SDL_FINGERMOTION ? TouchPhase::Moved
                                                             : TouchPhase::Ended;
                Input::applyTouch(id, ph, pos);
                // The id is released only after the final touch was applied under it; from then on
                // a new finger may reuse it.
                if (ph == TouchPhase::Ended || ph == TouchPhase::Canceled)
                    p.fingers.erase(e.tfinger.fingerId);
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                openPad(e.cdevice.which);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                // Removal carries an instance id, unlike the added event, so unplugging some other
                // pad leaves the open one alone.
                if (p.pad && e.cdevice.which == p.padId) {
                    SDL_GameControllerClose(p.pad);
                    p.pad = nullptr;
                    p.padId = -1;
                    Input::applyGamepadConnected(false);
                }
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                GamepadButton b;
                // Both tests must pass before b is used, since padButtonOf leaves it unset for
                // buttons it does not know.
                if (e.cbutton.which == p.padId && padButtonOf(e.cbutton.button, b))
                    Input::applyGamepadButton(b, e.type == SDL_CONTROLLERBUTTONDOWN);
                break;
            }
            case SDL_CONTROLLERAXISMOTION: {
                GamepadAxis a;
                if (e.caxis.which == p.padId && padAxisOf(e.caxis.axis, a))
                    Input::applyGamepadAxis(a, e.caxis.value / 32767.0f);
                break;
            }
            default:
                break;
        }
    }
}

}  // namespace

InputSystem::InputSystem() {
    // A finger is a touch, the mouse is the mouse: no synthetic copies either way.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
}

InputSystem::~InputSystem() {
    Platform& p = platform();
    // The pad is closed only while SDL's controller subsystem is still running, as its handle must
    // not be used after shutdown.
    if (p.pad && SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        SDL_GameControllerClose(p.pad);
        p.pad = nullptr;
        p.padId = -1;
    }
}

void InputSystem::processFrame() {
    Platform& p = platform();
    int f = Time::frameCount();
    // A second call within the same frame does nothing; otherwise beginFrame would clear values
    // that the frame's readers still need.
    if (f == p.lastFrame) return;
    p.lastFrame = f;
    // Must come before polling, because it clears the per-frame values that the polled events then
    // fill.
    Input::beginFrame();
    // Without SDL video, as in headless runs, polling is skipped, but injected input still passes
    // through the calls on either side.
    if (SDL_WasInit(SDL_INIT_VIDEO)) pollPlatform();
    // Comes last so that pointers and edges reflect both injected and polled input of this frame.
    Input::routeAndLatch();
}

}  // namespace eng
