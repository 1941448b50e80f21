/*
 * Gathers input from devices, scripts and on-screen controls and turns it into a state that stays
 * steady for a frame. The inject calls queue events; beginFrame() clears what belonged to the last
 * frame and applies the queue through the apply functions, which may also be called directly.
 * routeAndLatch() then hands pointer events to the router, lets the on-screen sources publish,
 * settles the switches and works out the axes. Game code should read after that, since held
 * states, edges and axis values are settled there. Nearly everything sits in one static State; the
 * sources and the router are kept outside it.
 */
#include "engine/input/input.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <map>

#include "engine/core/assert.hpp"
#include "engine/core/time.hpp"

namespace eng {

namespace {

// One on/off input with its edges. A press that is released before the frame
// latches still counts as held for that one frame.
struct Switch {
    // What the device last reported; it can change several times between two latches.
    bool raw = false;
    // Remembers a press since the last latch, even if `raw` has dropped again.
    bool tap = false;
    bool held = false;
    // The frame of the latest press and release edges, -1 until there has been one. Readers
    // compare them with the current frame count, so an edge runs out by itself and needs no
    // clearing.
    int downFrame = -1;
    int upFrame = -1;

    // A repeated "down" while the switch is already down is no new press, so key repeat leaves no
    // tap behind.
    void set(bool v) {
        if (v && !raw) tap = true;
        raw = v;
    }
    // `extra` stands for other holders, such as an on-screen control, and there is no release edge
    // until the last holder lets go. A key pressed and released before frame 5 latches has raw
    // false but tap true: it is held with downFrame 5, and the next latch sets upFrame 6. A switch
    // that is held, let go and pressed again between two latches shows no edge.
    void latch(bool extra, int frame) {
        bool now = raw || tap || extra;
        tap = false;
        if (now && !held) downFrame = frame;
        if (!now && held) upFrame = frame;
        held = now;
    }
};

// The switches that may change when latched (pressed, held or let go since): a
// frame latches those and leaves the rest alone.
template <size_t N>
class Marks {
  public:
    // One bit per index: 70 is bit 6 of word 1.
    void mark(size_t i) { w_[i / 64] |= std::uint64_t{1} << (i % 64); }
    void unmark(size_t i) { w_[i / 64] &= ~(std::uint64_t{1} << (i % 64)); }
    bool any() const {
        for (std::uint64_t w : w_)
            if (w) return true;
        return false;
    }
    // `f(i)` for each marked index, in order; `f` may unmark it.
    template <class F>
    void forEach(F&& f) const {
        // Walks a copy of each word, so unmarking inside `f` does not upset the loop. `w &= w - 1`
        // drops the lowest set bit, whose place countr_zero has just given: binary 1010 yields 1,
        // then 3.
        for (size_t k = 0; k < w_.size(); ++k)
            for (std::uint64_t w = w_[k]; w; w &= w - 1)
                f(k * 64 + static_cast<size_t>(std::countr_zero(w)));
    }

  private:
    // Rounded up to whole words, so 65 indices take two.
    std::array<std::uint64_t, (N + 63) / 64> w_{};
};

// Injected input waiting for the next frame, in order.
struct Injected {
    enum class Kind {
        Key,
        MouseButton,
        MouseMove,
        Scroll,
        Touch,
        Text,
        PadConnected,
        PadButton,
        PadAxis,
        Button,
        AxisOverride,
        AxisClear
    } kind;
    int which = 0;  // the key, button, finger, axis or the named button's or axis's id
    // Each kind fills only the fields it needs. The inject functions name them with designated
    // initialisers, which must follow the order of declaration, so moving a field here breaks
    // those calls.
    bool on = false;
    TouchPhase phase = TouchPhase::Began;
    Vec2 at{};
    float value = 0;
    std::string text{};
};

// The gamepad and keyboard bindings of the named buttons, and the keyboard and
// gamepad parts of the engine's axes: found from the name once, when it is first used.
enum class Bound { None, Jump, Fire1, Fire2 };
enum class Builtin { None, Horizontal, Vertical, MouseX, MouseY, ScrollWheel };

// Matches the exact spelling, case included. A button with another name has no device behind it
// and is driven by setButton() and the on-screen controls alone.
Bound boundOf(std::string_view name) {
    if (name == "Jump") return Bound::Jump;
    if (name == "Fire1") return Bound::Fire1;
    if (name == "Fire2") return Bound::Fire2;
    return Bound::None;
}
Builtin builtinOf(std::string_view name) {
    if (name == "Horizontal") return Builtin::Horizontal;
    if (name == "Vertical") return Builtin::Vertical;
    if (name == "Mouse X") return Builtin::MouseX;
    if (name == "Mouse Y") return Builtin::MouseY;
    if (name == "Mouse ScrollWheel") return Builtin::ScrollWheel;
    return Builtin::None;
}

struct Button {
    std::string name;
    Bound bound = Bound::None;
    Switch sw;
    bool virt = false;  // held by an on-screen control this frame
};

struct Axis {
    std::string name;
    Builtin builtin = Builtin::None;
    float virt = 0;  // on-screen controls, this frame
    // Stays in force over the frames until clearAxis() or reset(), unlike `virt`, which has to be
    // supplied anew each frame.
    bool overridden = false;
    float override = 0;
    float eased = 0;  // keyboard part, eased
    // Mixed like `value`, but with the keyboard at full strength from the first frame instead of
    // eased.
    float raw = 0;
    float value = 0;
};

// Carries a touch together with what is needed for one that begins and ends within a frame. Its
// end is then parked in pendingPhase, so readers see Began in one frame and the end in the next.
struct TouchState {
    Touch t;
    bool begunThisFrame = false;
    bool endPending = false;
    TouchPhase pendingPhase = TouchPhase::Ended;
};

// At this rate a held key takes a third of a second to bring its axis from 0 to 1.
constexpr float kKeyboardSensitivity = 3.0f;  // units per second towards the target
constexpr float kStickDeadZone = 0.2f;
constexpr float kStickLookRate = 60.0f;  // "Mouse X" per second at full right-stick tilt
// Triggers report a position and not a press; past half way they count as held for Fire1 and
// Fire2.
constexpr float kTriggerPressed = 0.5f;

struct State {
    static constexpr size_t kKeys = static_cast<size_t>(Key::Count);
    static constexpr size_t kPadButtons = static_cast<size_t>(GamepadButton::Count);
    // Only keys marked in liveKeys are latched, so code that changes a switch here must mark it
    // too, or the change goes unnoticed.
    std::array<Switch, kKeys> keys{};
    // Keys held by on-screen controls for this frame: set by holdKey() and cleared by
    // beginFrame().
    std::array<bool, kKeys> virtualKeys{};
    // Keys and gamepad buttons not at rest (an on-screen control's key is marked too).
    Marks<kKeys> liveKeys;
    Marks<kPadButtons> livePad;
    std::array<Switch, 3> mouse{};
    Vec2 mousePos;
    bool mouseSeen = false;
    Vec2 scroll;
    std::vector<TouchState> touches;
    std::string text;
    bool padConnected = false;
    std::array<Switch, kPadButtons> pad{};
    std::array<float, static_cast<size_t>(GamepadAxis::Count)> padAxes{};
    // By id; the names' indices beside them.
    std::vector<Button> buttons;
    std::vector<Axis> axes;
    // std::less<> allows a lookup by string_view without building a string for each read.
    std::map<std::string, int, std::less<>> buttonIndex, axisIndex;
    std::vector<PointerEvent> events;
    std::vector<Injected> queue;  // kept: applied and cleared each frame
    int frame = 0;
    bool textWanted = false;

    // Names the engine's own entries first and in a fixed order, so their ids are the same in
    // every State: Fire1 is 0, Fire2 is 1, Jump is 2. reset() relies on this.
    State() {
        for (const char* b : {"Fire1", "Fire2", "Jump"}) button(b);
        for (const char* a : {"Horizontal", "Vertical", "Mouse X", "Mouse Y", "Mouse ScrollWheel"})
            axis(a);
    }
    // Returns the id of a name and registers it on first use. The id is the place in `buttons`, so
    // entries must not be removed or reordered. Adding one may move the vector's storage, so do
    // not keep a Button pointer across this call.
    int button(std::string_view name) {
        auto it = buttonIndex.find(name);
        if (it != buttonIndex.end()) return it->second;
        Button b;
        b.name = name;
        b.bound = boundOf(name);
        buttons.push_back(std::move(b));
        return buttonIndex.emplace(std::string(name), static_cast<int>(buttons.size() - 1))
            .first->second;
    }
    int axis(std::string_view name) {
        auto it = axisIndex.find(name);
        if (it != axisIndex.end()) return it->second;
        Axis a;
        a.name = name;
        a.builtin = builtinOf(name);
        axes.push_back(std::move(a));
        return axisIndex.emplace(std::string(name), static_cast<int>(axes.size() - 1))
            .first->second;
    }
};

State& st() {
    static State s;
    return s;
}
// Kept apart from the state so that reset() leaves the controls and the UI plugged in.
std::vector<VirtualInputSource*>& sources() {
    static std::vector<VirtualInputSource*> v;
    return v;
}
// Set when a source goes: the publishing round then checks who is still there.
bool& sourceRemoved() {
    static bool removed = false;
    return removed;
}
PointerRouter*& router() {
    static PointerRouter* r = nullptr;
    return r;
}

size_t idx(Key k) { return static_cast<size_t>(k); }
size_t idx(GamepadButton b) { return static_cast<size_t>(b); }
size_t idx(GamepadAxis a) { return static_cast<size_t>(a); }
// Shuts out None as well as Count, so idx() of a valid key is a safe index even when the key was
// cast from a number.
bool validKey(Key k) { return k > Key::None && k < Key::Count; }

// Stretches what lies beyond the dead zone over the whole range, so the output starts at 0 and
// does not jump at the edge: a tilt of 0.1 gives 0, 0.6 gives 0.5, 1 gives 1. The sign is put back
// last.
float deadZone(float v) {
    float m = std::fabs(v);
    if (m < kStickDeadZone) return 0;
    return std::copysign(std::min(1.0f, (m - kStickDeadZone) / (1 - kStickDeadZone)), v);
}
// Picks the stronger of two inputs whatever their sign. On equal strength the first wins, so
// larger(1, -1) is 1 and the order of the arguments matters.
float larger(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }
// Lands exactly on the target when it is within one step, so the value neither overshoots nor
// trembles around it: 0.98 towards 1 by 0.05 gives 1.
float moveTowards(float v, float target, float step) {
    if (std::fabs(target - v) <= step) return target;
    return v + std::copysign(step, target - v);
}

// Reading by a name no one has used makes nothing.
const Switch* findButton(ButtonId id) {
    const State& s = st();
    // An id that is out of range, such as the -1 of an empty name, gives null, which the readers
    // below take as not held.
    return id.index >= 0 && static_cast<size_t>(id.index) < s.buttons.size()
               ? &s.buttons[static_cast<size_t>(id.index)].sw
               : nullptr;
}
const Switch* findButton(std::string_view name) {
    auto it = st().buttonIndex.find(name);
    return it == st().buttonIndex.end() ? nullptr : findButton(ButtonId{it->second});
}
const Axis* findAxis(AxisId id) {
    const State& s = st();
    return id.index >= 0 && static_cast<size_t>(id.index) < s.axes.size()
               ? &s.axes[static_cast<size_t>(id.index)]
               : nullptr;
}
const Axis* findAxis(std::string_view name) {
    auto it = st().axisIndex.find(name);
    return it == st().axisIndex.end() ? nullptr : findAxis(AxisId{it->second});
}
// Passes over a touch that has ended or whose end is pending. A finger number used again within
// the frame therefore starts a new touch, and two entries with the same number can stand in the
// list for a while.
TouchState* liveTouch(int id) {
    for (auto& t : st().touches)
        if (t.t.fingerId == id && t.t.phase != TouchPhase::Ended &&
            t.t.phase != TouchPhase::Canceled && !t.endPending)
            return &t;
    return nullptr;
}

bool keyHeld(Key k) { return st().keys[idx(k)].held; }
bool padHeld(GamepadButton b) { return st().pad[idx(b)].held; }

// Reads the latched state of keys and gamepad, so those must be latched first in a frame. Because
// Jump looks at the held key and not at the device, an on-screen control that holds Space makes
// Jump held too.
bool boundButtonHeld(Bound b) {
    const State& s = st();
    switch (b) {
        case Bound::Jump:
            return keyHeld(Key::Space) || padHeld(GamepadButton::A);
        case Bound::Fire1:
            return s.padAxes[idx(GamepadAxis::RightTrigger)] > kTriggerPressed;
        case Bound::Fire2:
            return s.padAxes[idx(GamepadAxis::LeftTrigger)] > kTriggerPressed ||
                   padHeld(GamepadButton::RightShoulder);
        case Bound::None:
            break;
    }
    return false;
}
// The keys a gamepad button also holds.
struct PadKey {
    Key key;
    GamepadButton button;
};
constexpr PadKey kPadKeys[] = {{Key::R, GamepadButton::X},
                               {Key::Q, GamepadButton::Y},
                               {Key::LeftShift, GamepadButton::LeftShoulder}};
// The first entry for a key decides, so a second gamepad button listed for the same key would have
// no effect here.
bool boundKeyHeld(Key k) {
    for (const PadKey& b : kPadKeys)
        if (b.key == k) return padHeld(b.button);
    return false;
}

}  // namespace

// ---- reading ------------------------------------------------------------------

ButtonId Input::buttonId(std::string_view name) { return {st().button(name)}; }
// Registers a name that is new, whereas getAxis() by name reads 0 for an unknown one and adds
// nothing.
AxisId Input::axisId(std::string_view name) { return {st().axis(name)}; }

namespace {
// Works for an id and for a name alike: the type of the argument picks the matching findAxis().
template <class Name>
float axisValue(Name n) {
    const Axis* a = findAxis(n);
    return a ? a->value : 0.0f;
}
template <class Name>
float axisRaw(Name n) {
    const Axis* a = findAxis(n);
    return a ? a->raw : 0.0f;
}
bool isHeld(const Switch* s) { return s && s->held; }
// The latch stamps edges with the frame count that beginFrame() took, so the count must stay the
// same from there until the game has read its input.
bool wentDown(const Switch* s) { return s && s->downFrame == Time::frameCount(); }
bool wentUp(const Switch* s) { return s && s->upFrame == Time::frameCount(); }
}  // namespace

float Input::getAxis(AxisId a) { return axisValue(a); }
float Input::getAxis(std::string_view name) { return axisValue(name); }
float Input::getAxisRaw(AxisId a) { return axisRaw(a); }
float Input::getAxisRaw(std::string_view name) { return axisRaw(name); }

bool Input::getButton(ButtonId b) { return isHeld(findButton(b)); }
bool Input::getButton(std::string_view name) { return isHeld(findButton(name)); }
bool Input::getButtonDown(ButtonId b) { return wentDown(findButton(b)); }
bool Input::getButtonDown(std::string_view name) { return wentDown(findButton(name)); }
bool Input::getButtonUp(ButtonId b) { return wentUp(findButton(b)); }
bool Input::getButtonUp(std::string_view name) { return wentUp(findButton(name)); }

bool Input::getKey(Key k) { return validKey(k) && st().keys[idx(k)].held; }
bool Input::getKeyDown(Key k) {
    return validKey(k) && st().keys[idx(k)].downFrame == Time::frameCount();
}
bool Input::getKeyUp(Key k) {
    return validKey(k) && st().keys[idx(k)].upFrame == Time::frameCount();
}
bool Input::getKey(std::string_view name) {
    // A name that stands for no key reads as not pressed; the same goes for the two functions
    // below.
    auto k = keyFromName(name);
    return k && getKey(*k);
}
bool Input::getKeyDown(std::string_view name) {
    auto k = keyFromName(name);
    return k && getKeyDown(*k);
}
bool Input::getKeyUp(std::string_view name) {
    auto k = keyFromName(name);
    return k && getKeyUp(*k);
}

bool Input::getMouseButton(int b) { return b >= 0 && b < 3 && st().mouse[b].held; }
bool Input::getMouseButtonDown(int b) {
    return b >= 0 && b < 3 && st().mouse[b].downFrame == Time::frameCount();
}
bool Input::getMouseButtonUp(int b) {
    return b >= 0 && b < 3 && st().mouse[b].upFrame == Time::frameCount();
}
Vec2 Input::mousePosition() { return st().mousePos; }
// Set by the first reported position and not cleared until reset().
bool Input::mousePresent() { return st().mouseSeen; }
Vec2 Input::mouseScrollDelta() { return st().scroll; }

int Input::touchCount() { return static_cast<int>(st().touches.size()); }
// Touches that ended in this frame are still in the list, with their last phase. An index out of
// range gives a default Touch.
Touch Input::getTouch(int i) {
    if (i < 0 || i >= touchCount()) return {};
    return st().touches[i].t;
}

const std::string& Input::inputString() { return st().text; }

bool Input::gamepadConnected() { return st().padConnected; }
bool Input::getGamepadButton(GamepadButton b) { return b < GamepadButton::Count && padHeld(b); }
bool Input::getGamepadButtonDown(GamepadButton b) {
    return b < GamepadButton::Count && st().pad[idx(b)].downFrame == Time::frameCount();
}
float Input::getGamepadAxis(GamepadAxis a) {
    return a < GamepadAxis::Count ? st().padAxes[idx(a)] : 0.0f;
}

// Holds this frame's events only; beginFrame() empties the list behind the reference.
const std::vector<PointerEvent>& Input::pointerEvents() { return st().events; }

// ---- feeding ------------------------------------------------------------------

namespace {
// Nothing queued here can be seen before the next beginFrame(), which applies the queue in the
// order it was filled.
void inject(Injected e) { st().queue.push_back(std::move(e)); }
using Kind = Injected::Kind;
}  // namespace

// A key that is not valid is queued all the same and dropped by applyKey().
void Input::injectKey(Key k, bool down) {
    inject({.kind = Kind::Key, .which = static_cast<int>(k), .on = down});
}
void Input::injectMouseButton(int b, bool down) {
    inject({.kind = Kind::MouseButton, .which = b, .on = down});
}
void Input::injectMouseMove(Vec2 p) { inject({.kind = Kind::MouseMove, .at = p}); }
void Input::injectScroll(Vec2 n) { inject({.kind = Kind::Scroll, .at = n}); }
void Input::injectTouch(int id, TouchPhase ph, Vec2 p) {
    inject({.kind = Kind::Touch, .which = id, .phase = ph, .at = p});
}
void Input::injectText(std::string_view utf8) {
    inject({.kind = Kind::Text, .text = std::string(utf8)});
}
void Input::injectGamepadConnected(bool c) { inject({.kind = Kind::PadConnected, .on = c}); }
void Input::injectGamepadButton(GamepadButton b, bool down) {
    inject({.kind = Kind::PadButton, .which = static_cast<int>(b), .on = down});
}
void Input::injectGamepadAxis(GamepadAxis a, float v) {
    inject({.kind = Kind::PadAxis, .which = static_cast<int>(a), .value = v});
}
// The name becomes an id now, so applying it later is a plain index. The button then stays down
// until a second call with false.
void Input::setButton(std::string_view name, bool down) {
    inject({.kind = Kind::Button, .which = st().button(name), .on = down});
}
void Input::setAxis(std::string_view name, float value) {
    inject({.kind = Kind::AxisOverride, .which = st().axis(name), .value = value});
}
void Input::clearAxis(std::string_view name) {
    inject({.kind = Kind::AxisClear, .which = st().axis(name)});
}
void Input::reset() {
    // A fresh state names the engine's buttons and axes first, as the old one did;
    // the names used since follow in the same order, at the same ids.
    State& s = st();
    // The new state starts with an empty queue, so input injected but not yet applied is dropped,
    // along with touches, held keys and axis overrides.
    State fresh;
    for (const Button& b : s.buttons) fresh.button(b.name);
    for (const Axis& a : s.axes) fresh.axis(a.name);
    s = std::move(fresh);
}

// ---- on-screen controls ---------------------------------------------------------

bool NamedId::renamed(const std::string& name) {
    // found_ lets the very first call through even if its name equals the initial name_; after
    // that the id is looked up again only when the name changes.
    if (found_ && name == name_) return false;
    name_ = name;
    found_ = true;
    return true;
}
// An empty name gives -1, which the hold and read functions ignore. Both functions share one
// cached index, so one object should serve either buttons or axes: asked for both under the same
// name, it would return the first kind's index for the second.
ButtonId NamedId::button(const std::string& name) {
    if (renamed(name)) index_ = name.empty() ? -1 : Input::buttonId(name).index;
    return {index_};
}
AxisId NamedId::axis(const std::string& name) {
    if (renamed(name)) index_ = name.empty() ? -1 : Input::axisId(name).index;
    return {index_};
}

// The empty name is stopped here, because buttonId() would register it as a button.
void Input::holdButton(std::string_view name) {
    if (!name.empty()) holdButton(buttonId(name));
}
// Lasts for this frame only, as beginFrame() clears it, so a control has to call this in each
// frame it is pressed, before the switches are latched.
void Input::holdButton(ButtonId b) {
    State& s = st();
    if (b.index >= 0 && static_cast<size_t>(b.index) < s.buttons.size())
        s.buttons[static_cast<size_t>(b.index)].virt = true;
}
void Input::holdKey(Key k) {
    if (!validKey(k)) return;
    st().virtualKeys[idx(k)] = true;
    // Without the mark the latch would pass over the key, and beginFrame() would not clear its
    // flag either.
    st().liveKeys.mark(idx(k));
}
void Input::addAxis(std::string_view name, float value) {
    if (!name.empty()) addAxis(axisId(name), value);
}
// Contributions add up without a limit: two controls giving 0.5 each make 1.
void Input::addAxis(AxisId a, float value) {
    State& s = st();
    if (a.index >= 0 && static_cast<size_t>(a.index) < s.axes.size())
        s.axes[static_cast<size_t>(a.index)].virt += value;
}
// Keeps the bare pointer, so a source must be removed before it is destroyed.
void Input::addSource(VirtualInputSource* s) {
    auto& v = sources();
    if (ENG_ASSERT(std::find(v.begin(), v.end(), s) == v.end(), "input source added twice"))
        v.push_back(s);
}
void Input::removeSource(VirtualInputSource* s) {
    auto& v = sources();
    v.erase(std::remove(v.begin(), v.end(), s), v.end());
    // A publishing round may be walking its own copy of the list just now; the flag makes it check
    // that a source is still registered before calling it.
    sourceRemoved() = true;
}
// Null is allowed and means that pointer events go to no router.
void Input::setPointerRouter(PointerRouter* r) { router() = r; }
void Input::setTextInputWanted(bool on) { st().textWanted = on; }
bool Input::textInputWanted() { return st().textWanted; }

// ---- the frame -------------------------------------------------------------------

namespace {
// Devices and keys go through the apply functions, which check their ranges. Named buttons and
// axes are written directly, since their ids came from the registry when they were queued.
void apply(const Injected& e) {
    switch (e.kind) {
        case Kind::Key:
            Input::applyKey(static_cast<Key>(e.which), e.on);
            break;
        case Kind::MouseButton:
            Input::applyMouseButton(e.which, e.on);
            break;
        case Kind::MouseMove:
            Input::applyMouseMove(e.at);
            break;
        case Kind::Scroll:
            Input::applyScroll(e.at);
            break;
        case Kind::Touch:
            Input::applyTouch(e.which, e.phase, e.at);
            break;
        case Kind::Text:
            Input::applyText(e.text);
            break;
        case Kind::PadConnected:
            Input::applyGamepadConnected(e.on);
            break;
        case Kind::PadButton:
            Input::applyGamepadButton(static_cast<GamepadButton>(e.which), e.on);
            break;
        case Kind::PadAxis:
            Input::applyGamepadAxis(static_cast<GamepadAxis>(e.which), e.value);
            break;
        case Kind::Button:
            st().buttons[static_cast<size_t>(e.which)].sw.set(e.on);
            break;
        case Kind::AxisOverride: {
            Axis& a = st().axes[static_cast<size_t>(e.which)];
            a.overridden = true;
            a.override = e.value;
            break;
        }
        case Kind::AxisClear:
            st().axes[static_cast<size_t>(e.which)].overridden = false;
            break;
    }
}

// The keyboard's and the gamepad's parts of the engine's axes this frame.
struct BuiltinParts {
    float horizontal = 0, vertical = 0;                       // keyboard
    float padH = 0, padV = 0, padX = 0, padY = 0, wheel = 0;  // gamepad sticks, the wheel

    // Worked out once per frame, after the keys are latched, and then handed to each axis by of().
    void read() {
        const State& s = st();
        // With no key marked, the whole keyboard is at rest and both parts stay 0.
        if (s.liveKeys.any()) {
            auto held = [&](Key k) { return s.keys[idx(k)].raw || s.keys[idx(k)].held; };
            // Opposite keys cancel out: D and A together give 0.
            horizontal = (held(Key::D) || held(Key::RightArrow) ? 1.0f : 0.0f) -
                         (held(Key::A) || held(Key::LeftArrow) ? 1.0f : 0.0f);
            vertical = (held(Key::W) || held(Key::UpArrow) ? 1.0f : 0.0f) -
                       (held(Key::S) || held(Key::DownArrow) ? 1.0f : 0.0f);
        }
        padH = deadZone(s.padAxes[idx(GamepadAxis::LeftX)]);
        // The sign is turned, so a negative stick reading gives a positive Vertical.
        padV = -deadZone(s.padAxes[idx(GamepadAxis::LeftY)]);
        // A rate times the frame time gives this frame's share: full tilt over 0.02 seconds makes
        // 1.2. The unscaled time keeps looking around independent of the time scale.
        padX = deadZone(s.padAxes[idx(GamepadAxis::RightX)]) * kStickLookRate *
               Time::unscaledDeltaTime();
        padY = -deadZone(s.padAxes[idx(GamepadAxis::RightY)]) * kStickLookRate *
               Time::unscaledDeltaTime();
        wheel = s.scroll.y * 0.1f;
    }
    // Writes only the parts an axis has, so the caller must set both to 0 beforehand.
    void of(Builtin b, float& keyboard, float& pad) const {
        switch (b) {
            case Builtin::Horizontal:
                keyboard = horizontal;
                pad = padH;
                break;
            case Builtin::Vertical:
                keyboard = vertical;
                pad = padV;
                break;
            case Builtin::MouseX:
                pad = padX;
                break;
            case Builtin::MouseY:
                pad = padY;
                break;
            case Builtin::ScrollWheel:
                pad = wheel;
                break;
            case Builtin::None:
                break;
        }
    }
};
}  // namespace

// Text, scroll and pointer events that are already there get cleared, so direct apply calls belong
// between this and routeAndLatch().
void Input::beginFrame() {
    State& s = st();
    s.frame = Time::frameCount();
    s.events.clear();
    s.text.clear();
    s.scroll = {};
    for (Button& b : s.buttons) b.virt = false;
    // Only a marked key can have been held by a control.
    s.liveKeys.forEach([&](size_t i) { s.virtualKeys[i] = false; });
    for (Axis& a : s.axes) a.virt = 0;
    // Touches that ended were reported for one frame; the others stand still until moved.
    std::erase_if(s.touches, [](const TouchState& t) {
        return t.t.phase == TouchPhase::Ended || t.t.phase == TouchPhase::Canceled;
    });
    // Comes after the erase, so that a parked end set here lasts a full frame. A tap inside frame
    // 5 reads Began in 5, Ended in 6, and is gone in 7.
    for (auto& t : s.touches) {
        t.t.deltaPosition = {};
        t.begunThisFrame = false;
        if (t.endPending) {
            t.t.phase = t.pendingPhase;
            t.endPending = false;
        } else {
            t.t.phase = TouchPhase::Stationary;
        }
    }
    // By index: what is applied injects nothing, but the list is the state's own.
    for (size_t i = 0; i < s.queue.size(); ++i) apply(s.queue[i]);
    s.queue.clear();
}

// The order carries the meaning. The router goes first, so that controls can react to pointer
// events before they publish; the gamepad is latched before the keys it also holds, the keys
// before the named buttons that read them, and the axes come last. Swapping two of these would
// make the later one work with the last frame's state.
void Input::routeAndLatch() {
    State& s = st();
    if (PointerRouter* r = router()) r->routePointers(s.events);
    // A copy: a control may remove itself or another while publishing (kept, not
    // allocated anew); one removed before its turn publishes nothing.
    static std::vector<VirtualInputSource*> srcs;
    // A source added during the round is not in the copy, so it first publishes in the next frame.
    srcs = sources();
    sourceRemoved() = false;
    for (VirtualInputSource* src : srcs)
        if (!sourceRemoved() ||
            std::find(sources().begin(), sources().end(), src) != sources().end())
            src->publishInput();

    int f = s.frame;
    // A button is unmarked only when it is neither down nor held after the latch. A quick tap is
    // still held at that point, so it stays marked and gets its release edge in the next frame.
    s.livePad.forEach([&](size_t i) {
        Switch& b = s.pad[i];
        b.latch(false, f);
        if (!b.raw && !b.held) s.livePad.unmark(i);
    });
    // The gamepad's buttons held also hold the keys bound to them.
    for (const PadKey& b : kPadKeys)
        if (padHeld(b.button)) s.liveKeys.mark(idx(b.key));
    // The keys marked just above are latched although the keyboard never touched them. When the
    // gamepad button is let go, its key is still marked from being held, so it gets its release
    // edge here.
    s.liveKeys.forEach([&](size_t i) {
        Switch& k = s.keys[i];
        k.latch(s.virtualKeys[i] || boundKeyHeld(static_cast<Key>(i)), f);
        if (!k.raw && !k.held) s.liveKeys.unmark(i);
    });
    for (auto& m : s.mouse) m.latch(false, f);
    // Runs after keys and gamepad, whose held states boundButtonHeld() reads. Named buttons are
    // few, so all are latched without marks.
    for (Button& b : s.buttons) b.sw.latch(b.virt || boundButtonHeld(b.bound), f);

    BuiltinParts parts;
    parts.read();
    float dt = Time::unscaledDeltaTime();
    for (Axis& a : s.axes) {
        float keyboard = 0, pad = 0;
        parts.of(a.builtin, keyboard, pad);
        // With no key held, the eased part runs back to 0 at the same speed at which it rose.
        if (keyboard == 0) {
            a.eased = moveTowards(a.eased, 0, kKeyboardSensitivity * dt);
        } else {
            if (a.eased != 0 && (a.eased > 0) != (keyboard > 0)) a.eased = 0;  // turning back snaps
            // With a frame time of 0.1 seconds a held key gives 0.3, 0.6, 0.9 and then 1.
            a.eased = moveTowards(a.eased, keyboard, kKeyboardSensitivity * dt);
        }
        // The stronger input wins and nothing is summed, so stick and on-screen control pushed
        // together do not go past either one.
        float others = larger(pad, a.virt);
        // An override competes by strength too, so it shows only when it outweighs the stick and
        // the on-screen controls, and below also the keyboard.
        if (a.overridden) others = larger(others, a.override);
        // With a key just pressed, the eased part at 0.3 and the stick at 0.5, raw is 1 and value
        // is 0.5.
        a.raw = larger(keyboard, others);
        a.value = larger(a.eased, others);
    }
}

void Input::applyKey(Key k, bool down) {
    if (!validKey(k)) return;
    State& s = st();
    // Only a fresh press adds to the text. Backspace and Return join the typed characters in the
    // order they came, so a text field can read both from inputString().
    if (down && !s.keys[idx(k)].raw) {
        if (k == Key::Backspace) s.text += '\b';
        if (k == Key::Return) s.text += '\n';
    }
    s.keys[idx(k)].set(down);
    s.liveKeys.mark(idx(k));
}

void Input::applyMouseButton(int b, bool down) {
    if (b < 0 || b >= 3) return;
    State& s = st();
    bool was = s.mouse[b].raw;
    s.mouse[b].set(down);
    // Only button 0 acts as a pointer, and only on a real change, so a repeated report sends no
    // second Down. The event carries the last known mouse position, so a move must be applied
    // before the click that belongs to it.
    if (b == 0 && was != down)
        s.events.push_back(
            {down ? PointerEvent::Down : PointerEvent::Up, kMousePointer, s.mousePos});
}

void Input::applyMouseMove(Vec2 p) {
    State& s = st();
    // Set before the comparison, so that a first report equal to the starting position still shows
    // that there is a mouse.
    s.mouseSeen = true;
    if (p == s.mousePos) return;
    s.mousePos = p;
    s.events.push_back({PointerEvent::Move, kMousePointer, p});
}

void Input::applyScroll(Vec2 n) { st().scroll += n; }

// Keeps the touch list and the pointer events in step. Reports for a finger with no live touch are
// ignored unless they begin one.
void Input::applyTouch(int id, TouchPhase phase, Vec2 p) {
    State& s = st();
    TouchState* t = liveTouch(id);
    switch (phase) {
        case TouchPhase::Began:
            if (t) {  // a finger we never saw lift: treat as a move
                // Going on as a move avoids a second Down for a pointer that never had its Up.
                applyTouch(id, TouchPhase::Moved, p);
                return;
            }
            // Marked as begun in this frame, which decides below whether an end must wait. This
            // may move the list's storage, so `t` must not be used afterwards.
            s.touches.push_back(
                {Touch{id, p, {}, TouchPhase::Began}, true, false, TouchPhase::Ended});
            s.events.push_back({PointerEvent::Down, id, p});
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            if (!t || p == t->t.position) return;
            // Several moves in one frame add up to the whole way: from 10 to 12 to 15 gives 5.
            t->t.deltaPosition += p - t->t.position;
            t->t.position = p;
            // Began outlasts a move in the same frame; otherwise a reader could miss the start of
            // the touch.
            if (t->t.phase != TouchPhase::Began) t->t.phase = TouchPhase::Moved;
            s.events.push_back({PointerEvent::Move, id, p});
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            if (!t) return;
            // If the finger lifts somewhere new, a Move goes out first, so the pointer is already
            // there when Up arrives.
            if (p != t->t.position) {
                t->t.deltaPosition += p - t->t.position;
                t->t.position = p;
                s.events.push_back({PointerEvent::Move, id, p});
            }
            // Setting the phase at once would overwrite Began before anyone has read it, so the
            // end waits for the next beginFrame().
            if (t->begunThisFrame) {
                t->endPending = true;
                t->pendingPhase = phase;
            } else {
                t->t.phase = phase;
            }
            // Sent at once even when the phase has to wait, so the router gets Down and Up of a
            // quick tap in the same frame.
            s.events.push_back({PointerEvent::Up, id, p});
            break;
    }
}

void Input::applyText(std::string_view utf8) { st().text += utf8; }
void Input::applyGamepadConnected(bool c) {
    State& s = st();
    s.padConnected = c;
    // No releases can be expected from a gamepad that is gone, so its buttons are let go here and
    // marked, which gives the held ones a release edge at the next latch. The axes go to 0, or a
    // tilted stick would keep steering.
    if (!c) {
        for (size_t i = 0; i < s.pad.size(); ++i) {
            s.pad[i].set(false);
            s.livePad.mark(i);
        }
        s.padAxes.fill(0);
    }
}
void Input::applyGamepadButton(GamepadButton b, bool down) {
    if (b >= GamepadButton::Count) return;
    st().pad[idx(b)].set(down);
    // Marked on release as well as on press, so the latch is sure to look at the change.
    st().livePad.mark(idx(b));
}
void Input::applyGamepadAxis(GamepadAxis a, float v) {
    // A value that is not finite becomes 0: clamp would let a NaN through, and it would spread
    // into the axes.
    if (a < GamepadAxis::Count)
        st().padAxes[idx(a)] = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
}

}  // namespace eng
