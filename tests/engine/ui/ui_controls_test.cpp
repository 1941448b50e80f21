// Controls driven by real pointer input through hit-testing: buttons, panels that
// block them, sliders, toggles and the text field.
#include <functional>

#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/input_field.hpp"
#include "engine/ui/overlay.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/toggle.hpp"
#include "tests/engine/ui/ui_test_support.hpp"

namespace {

// Records the calls that scene bindings make.
class ClickTarget : public eng::Component {
    ENG_COMPONENT(ClickTarget)
    int calls = 0;
    // The argument of the latest Hit. The bindings pass 1, 2 or 7, so 0 means that none has run.
    int last = 0;
    // Counts onValueChanged calls, which lets the tests tell a change reported once from one
    // reported twice or not at all.
    int changes = 0;
    int ends = 0;
    void Hit(int v) {
        ++calls;
        last = v;
    }
    void Changed() { ++changes; }
    void Ended() { ++ends; }
};
// Makes the type known to the loader, so that scenes can create it and name it in a binding such
// as "Receiver:ClickTarget".
ENG_REGISTER(ClickTarget)
void ClickTarget::describe(eng::TypeBuilder<ClickTarget>& t) {
    // The op names are what the scenes write after "op" and must match them letter for letter. The
    // tests read last, changes and ends straight from the object, so those need no entry here.
    t.field("calls", &ClickTarget::calls)
        .op("Hit", &ClickTarget::Hit)
        .op("Changed", &ClickTarget::Changed)
        .op("Ended", &ClickTarget::Ended);
}

using eng::Input;
using eng::TouchPhase;
using eng::Vec2;
using uitest::UiWorld;

// The button is 200 by 80 in the middle of a 1280 by 720 canvas, from (540, 320) to (740, 400).
// Its label covers it completely and takes pointers itself. The panel comes after the button and
// so lies over it; it fills the screen with a fully transparent image and stays inactive until a
// case turns it on.
const char* kButtonScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Button", "components": [
      {"type": "RectTransform", "sizeDelta": [200, 80]},
      {"type": "Image"},
      {"type": "Button", "onClick": [{"target": "Receiver:ClickTarget", "op": "Hit", "arg": 7}]}],
     "children": [
      {"name": "Label", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Text", "text": "Go", "raycastTarget": true}]}]},
    {"name": "Panel", "active": false, "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Image", "color": [0, 0, 0, 0]}]}]},
  {"name": "Receiver", "components": [{"type": "ClickTarget"}]}]})";

// One way of pressing the button and the number of times its binding should run. A null setup
// leaves the scene as loaded.
struct ClickCase {
    const char* name;
    // Called once the scene is loaded and before the press, so it can find and change objects.
    std::function<void(UiWorld&)> setup;
    std::function<void()> act;  // empty: a mouse click at the button's centre
    int calls;
};

// Adds nothing to the world; it only groups these tests under a name of their own.
class ButtonClick : public UiWorld {};

TEST_F(ButtonClick, RunsItsBindingOnlyWhenThePressReachesIt) {
    const Vec2 centre{640, 360};
    // A click needs both its press and its release on the button, with nothing above it that takes
    // pointers. The cases break these conditions one at a time, or reach the button by another
    // route.
    const ClickCase cases[] = {
        {"plain click", nullptr, nullptr, 1},
        {"click on the label child", nullptr,
         [&] {
             // (550, 330), just inside the top left corner. The label is hit first, and since it
             // has no handler the press has to go on to the button that is its parent.
             click(centre + Vec2{-90, -30});
         },
         1},
        {"finger tap", nullptr,
         [&] {
             Input::injectTouch(3, TouchPhase::Began, centre);
             frames(1);
             Input::injectTouch(3, TouchPhase::Ended, centre);
             frames(1);
         },
         1},
        {"press and release in one frame", nullptr,
         [&] {
             // Down and up both arrive before a frame runs, so the button is never seen held
             // between frames, yet the click must count.
             Input::injectMouseMove(centre);
             Input::injectMouseButton(0, true);
             Input::injectMouseButton(0, false);
             frames(1);
         },
         1},
        {"transparent panel on top",
         [](UiWorld&) { eng::Engine::get().findPath("Canvas/Panel")->setActive(true); }, nullptr,
         0},
        {"panel that is no raycast target",
         [](UiWorld&) {
             // Being transparent does not let a press through: with raycastTarget left on, this
             // panel still blocks it. The next line switches that off, and only then is the button
             // reached.
             eng::Engine::get().findPath("Canvas/Panel")->setActive(true);
             eng::Engine::get()
                 .findPath("Canvas/Panel")
                 ->getComponent<eng::ui::Image>()
                 ->raycastTarget = false;
         },
         nullptr, 1},
        {"not interactable",
         [](UiWorld&) {
             eng::Engine::get()
                 .findPath("Canvas/Button")
                 ->getComponent<eng::ui::Button>()
                 ->interactable = false;
         },
         nullptr, 0},
        {"released off the button", nullptr,
         [&] {
             Input::injectMouseMove(centre);
             Input::injectMouseButton(0, true);
             frames(1);
             // (10, 10) is well outside the button, so the release calls the click off.
             Input::injectMouseMove({10, 10});
             Input::injectMouseButton(0, false);
             frames(1);
         },
         0},
        {"pressed elsewhere, released on it", nullptr,
         [&] {
             // The reverse of the case above: the press went elsewhere, and arriving with the
             // mouse button down must not make a click.
             Input::injectMouseMove({10, 10});
             Input::injectMouseButton(0, true);
             frames(1);
             Input::injectMouseMove(centre);
             Input::injectMouseButton(0, false);
             frames(1);
         },
         0},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh world and scene, so neither the call count nor a panel or
        // button changed by setup reaches the next one.
        SetUp();
        load(kButtonScene);
        if (c.setup) c.setup(*this);
        if (c.act) {
            c.act();
        } else {
            click(centre);
        }
        auto& r = get<ClickTarget>("Receiver");
        EXPECT_EQ(r.calls, c.calls);
        // Without a hit, last keeps its 0, so the argument is worth checking only when a call is
        // expected.
        if (c.calls) {
            EXPECT_EQ(r.last, 7);
        }
    }
}

TEST_F(ButtonClick, TheCanvasDrawnLastTakesThePress) {
    // Top is listed first but has the higher sortingOrder, so the result shows that this order
    // decides and not the place in the scene.
    load(R"({"objects": [
      {"name": "Top", "components": [{"type": "Canvas", "sortingOrder": 5}, {"type": "Image"},
        {"type": "Button", "onClick": [{"target": "Receiver:ClickTarget", "op": "Hit", "arg": 2}]}]},
      {"name": "Under", "components": [{"type": "Canvas", "sortingOrder": 1}, {"type": "Image"},
        {"type": "Button", "onClick": [{"target": "Receiver:ClickTarget", "op": "Hit", "arg": 1}]}]},
      {"name": "Receiver", "components": [{"type": "ClickTarget"}]}]})");
    click({100, 100});
    EXPECT_EQ(get<ClickTarget>("Receiver").last, 2);
    // Now 0 against 1, which puts the other canvas in front; the same click must reach it without
    // a reload.
    get<eng::ui::Canvas>("Top").sortingOrder = 0;
    click({100, 100});
    EXPECT_EQ(get<ClickTarget>("Receiver").last, 1);
}

// A button over the whole screen and, above it, an overlay dialog with a button of
// its own in the middle.
TEST_F(ButtonClick, ShownModalOverlayTakesEveryPointer) {
    // One state of the dialog, one place to click, and which button should answer: 1 is the
    // screen-wide one beneath, 2 the dialog's own.
    struct Case {
        const char* what;
        bool modal, shown;
        Vec2 at;
        int hit;  // 0: nothing
        bool overUi;
    };
    // The dialog spans (490, 260) to (790, 460) and its button sits in the middle, so (640, 360)
    // hits that button and (50, 50) lies outside the dialog altogether.
    const Case cases[] = {
        {"its own button", true, true, {640, 360}, 2, true},
        {"beside it: nothing", true, true, {50, 50}, 0, true},
        {"not modal: beside it the press goes through", false, true, {50, 50}, 1, true},
        {"not modal, on it: its own button", false, true, {640, 360}, 2, true},
        {"hidden: the button beneath", true, false, {640, 360}, 1, true},
    };
    for (const Case& c : cases) {
        eng::Engine::get().clearScene(true);
        // Put together from pieces because two flags differ from case to case: whether the dialog
        // is active and whether its overlay is modal.
        load(std::string(R"({"objects": [
          {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Under", "components": [
              {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
              {"type": "Image"},
              {"type": "Button", "onClick": [{"target": "Receiver:ClickTarget", "op": "Hit", "arg": 1}]}]},
            {"name": "Dialog", "active": )") +
             (c.shown ? "true" : "false") + R"(, "components": [
              {"type": "RectTransform", "sizeDelta": [300, 200]}, {"type": "Overlay", "modal": )" +
             (c.modal ? "true" : "false") + R"(}],
             "children": [{"name": "Ok", "components": [{"type": "RectTransform", "sizeDelta": [100, 50]},
               {"type": "Image"},
               {"type": "Button", "onClick": [{"target": "Receiver:ClickTarget", "op": "Hit", "arg": 2}]}]}]}]},
          {"name": "Receiver", "components": [{"type": "ClickTarget"}]}]})");
        frames(1);
        click(c.at);
        auto& r = get<ClickTarget>("Receiver");
        // Exactly one call, or none at all. A press that reached both buttons would count two.
        EXPECT_EQ(r.calls, c.hit ? 1 : 0) << c.what;
        EXPECT_EQ(r.last, c.hit) << c.what;
        // True in every row, as the lower button covers the whole screen; the scene after the loop
        // is the one that tells the two kinds of overlay apart.
        EXPECT_EQ(eng::UiSystem::isOverUi(c.at), c.overUi) << c.what;
    }
    // Outside every graphic, only a shown modal overlay claims the pointer.
    eng::Engine::get().clearScene(true);
    // Only a 100 by 50 picture in the middle, which leaves (50, 50) with no graphic under it.
    load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Banner", "components": [{"type": "RectTransform", "sizeDelta": [100, 50]},
        {"type": "Image"}, {"type": "Overlay", "modal": false}]}]}]})");
    frames(1);
    EXPECT_FALSE(eng::UiSystem::isOverUi({50, 50}));
    // The same object and the same point: the flag alone turns the answer round.
    get<eng::ui::Overlay>("Canvas/Banner").modal = true;
    frames(1);
    EXPECT_TRUE(eng::UiSystem::isOverUi({50, 50}));
}

TEST_F(ButtonClick, PressedButtonShowsThePressedTint) {
    load(kButtonScene);
    auto& img = get<eng::ui::Image>("Canvas/Button");
    Input::injectTouch(1, TouchPhase::Began, {640, 360});
    frames(1);
    // The tint is read while the finger is still down, one frame after it landed.
    EXPECT_EQ(img.tint(), get<eng::ui::Button>("Canvas/Button").pressedColor);
    Input::injectTouch(1, TouchPhase::Ended, {640, 360});
    frames(1);
    // Set only after the finger is up, so the disabled tint is tested apart from the pressed one.
    get<eng::ui::Button>("Canvas/Button").interactable = false;
    frames(1);
    EXPECT_EQ(img.tint(), get<eng::ui::Button>("Canvas/Button").disabledColor);
}

// A slider 400 wide at the centre of the screen: its track runs from x 440 to 840.
const char* kSliderScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Slider", "components": [
      {"type": "RectTransform", "sizeDelta": [400, 40]},
      {"type": "Image"},
      {"type": "Slider", "minValue": 2, "maxValue": 10, "value": 2,
       "fillRect": "Canvas/Slider/Fill", "handleRect": "Canvas/Slider/Handle",
       "onValueChanged": [{"target": "Receiver:ClickTarget", "op": "Changed"}]}],
     "children": [
      {"name": "Fill", "components": [{"type": "RectTransform", "sizeDelta": [0, 0]}, {"type": "Image"}]},
      {"name": "Handle", "components": [{"type": "RectTransform", "sizeDelta": [20, 0]}, {"type": "Image"}]}]}]},
  {"name": "Receiver", "components": [{"type": "ClickTarget"}]}]})";

// Adds a finger drag to the world, so that the sliders are moved by touches that pass through
// hit-testing.
class SliderDrag : public UiWorld {
  protected:
    // Presses at one point, moves in equal steps with a frame after each, and lets go at the end
    // point. Zero movement with one step makes it a plain press.
    void drag(Vec2 from, Vec2 by, int steps) {
        Input::injectTouch(1, TouchPhase::Began, from);
        frames(1);
        for (int i = 1; i <= steps; ++i) {
            // Worked out from the start each time, so no rounding piles up. The cast matters: i /
            // steps in whole numbers would be 0 until the last step. A drag of 200 in 4 steps goes
            // to 50, 100, 150 and 200.
            Input::injectTouch(1, TouchPhase::Moved, from + by * (static_cast<float>(i) / steps));
            frames(1);
        }
        // The same point as the last move, so letting go does not shift the value again.
        Input::injectTouch(1, TouchPhase::Ended, from + by);
        frames(1);
    }
};

TEST_F(SliderDrag, HandleDraggedHalfWayReadsHalfTheRange) {
    load(kSliderScene);
    frames(1);
    auto& s = get<eng::ui::Slider>("Canvas/Slider");
    // The value is at its minimum, so the handle is centred on the left end of the track.
    EXPECT_FLOAT_EQ(centre("Canvas/Slider/Handle").x, 440);
    drag(centre("Canvas/Slider/Handle"), {200, 30}, 4);
    // 200 of the 400 units is half the track: 2 + 0.5 * 8 = 6. The 30 units of sideways drift do
    // not count.
    EXPECT_NEAR(s.value, 6, 1e-4);
    // One report for each of the four moves. Taking hold of the handle and letting go of it report
    // nothing.
    EXPECT_EQ(get<ClickTarget>("Receiver").changes, 4);
    // The fill follows the value.
    frames(1);
    eng::ui::Rect fill;
    eng::ui::rectOf(object("Canvas/Slider/Fill"), fill);
    // The fill starts at the left end and reaches the handle, 440 to 640.
    EXPECT_NEAR(fill.x, 440, 1e-3);
    EXPECT_NEAR(fill.width, 200, 1e-3);
}

TEST_F(SliderDrag, PressOnTheTrackJumpsAndWholeNumbersRound) {
    load(kSliderScene);
    auto& s = get<eng::ui::Slider>("Canvas/Slider");
    s.wholeNumbers = true;
    drag({440 + 300, 360}, {0, 0}, 1);  // three quarters
    // 300 of 400 is 0.75 of the track, and 2 + 0.75 * 8 = 8. The press alone moves the value
    // there.
    EXPECT_FLOAT_EQ(s.value, 8);
    // Ends at x 610, which is 170 units along the track: 170 / 400 = 0.425, and 2 + 0.425 * 8 =
    // 5.4 rounds to 5.
    drag({740, 360}, {-130, 0}, 2);  // to 0.425 of the range: 5.4
    EXPECT_FLOAT_EQ(s.value, 5);
    // Runs to x 1640, far beyond the track and the screen; the value stops at maxValue.
    drag({740, 360}, {900, 0}, 2);  // past the end
    EXPECT_FLOAT_EQ(s.value, 10);
}

TEST_F(SliderDrag, DirectWritesAreClampedAndReported) {
    load(kSliderScene);
    frames(1);
    auto& s = get<eng::ui::Slider>("Canvas/Slider");
    auto& r = get<ClickTarget>("Receiver");
    EXPECT_EQ(r.changes, 0);  // the scene's value is no change
    // Writes the field and goes round setValue, so nobody is told at once. The next frame has to
    // notice, bring 100 down to 10 and report a single change.
    s.value = 100;
    frames(1);
    EXPECT_FLOAT_EQ(s.value, 10);
    EXPECT_EQ(r.changes, 1);
    // The slider already stands at 10, so this is no change and the count stays at 1.
    s.setValue(10);
    EXPECT_EQ(r.changes, 1);
    s.setValue(3);
    frames(1);
    EXPECT_EQ(r.changes, 2);
    s.interactable = false;
    // An enabled slider would jump to 2 + 0.9 * 8 = 9.2 here; a disabled one keeps its 3.
    drag({800, 360}, {0, 0}, 1);
    EXPECT_FLOAT_EQ(s.value, 3);
}

TEST_F(ButtonClick, ToggleFlipsAndHidesItsCheckMark) {
    load(R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Toggle", "components": [{"type": "RectTransform"}, {"type": "Image"},
          {"type": "Toggle", "graphic": "Canvas/Toggle/Check",
           "onValueChanged": [{"target": "Receiver:ClickTarget", "op": "Changed"}]}],
         "children": [{"name": "Check", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}]},
      {"name": "Receiver", "components": [{"type": "ClickTarget"}]}]})");
    frames(1);
    auto& t = get<eng::ui::Toggle>("Canvas/Toggle");
    auto& check = get<eng::ui::Image>("Canvas/Toggle/Check");
    // The scene does not set isOn, so this shows that a toggle starts switched on, with its check
    // mark visible.
    EXPECT_EQ(check.alpha(), 1);
    click({640, 360});
    EXPECT_FALSE(t.isOn);
    // The mark is hidden through its alpha, and its object is not asked about. Each flip also
    // reports exactly one change.
    EXPECT_EQ(check.alpha(), 0);
    EXPECT_EQ(get<ClickTarget>("Receiver").changes, 1);
    click({640, 360});
    EXPECT_TRUE(t.isOn);
    EXPECT_EQ(get<ClickTarget>("Receiver").changes, 2);
}

TEST_F(ButtonClick, TextFieldTakesTypingWhileFocused) {
    load(R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Field", "components": [{"type": "RectTransform", "sizeDelta": [300, 40]}, {"type": "Image"},
          {"type": "InputField", "textComponent": "Canvas/Field/Text", "placeholder": "Canvas/Field/Hint",
           "characterLimit": 12,
           "onValueChanged": [{"target": "Receiver:ClickTarget", "op": "Changed"}],
           "onEndEdit": [{"target": "Receiver:ClickTarget", "op": "Ended"}]}],
         "children": [
          {"name": "Text", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
          {"name": "Hint", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "Your opinion"}]}]}]},
      {"name": "Receiver", "components": [{"type": "ClickTarget"}]}]})");
    auto& f = get<eng::ui::InputField>("Canvas/Field");
    auto& r = get<ClickTarget>("Receiver");
    // Text that arrives while no field has the focus is dropped, not saved up for the field that
    // gets it next.
    Input::injectText("ignored");
    frames(1);
    EXPECT_EQ(f.text, "");
    click({640, 360});
    EXPECT_TRUE(f.isFocused());
    // Focus also raises the request for text input, and the end of the edit below has to withdraw
    // it.
    EXPECT_TRUE(Input::textInputWanted());
    Input::injectText("Nice gäme, 10/10");  // 16 characters, 12 fit
    frames(1);
    // The limit counts characters, not bytes: ä is two bytes in UTF-8, so a limit of 12 bytes
    // would have cut off the final 1.
    EXPECT_EQ(f.text, "Nice gäme, 1");
    Input::injectKey(eng::Key::Backspace, true);
    Input::injectKey(eng::Key::Backspace, false);
    // Deletion comes in by two routes, and each takes one character: the key press removes the 1,
    // this removes the space before it.
    Input::injectText("\b");  // a key repeat
    frames(2);
    EXPECT_EQ(f.text, "Nice gäme,");
    EXPECT_EQ(get<eng::ui::Text>("Canvas/Field/Text").text, "Nice gäme,");
    // The hint is hidden by its alpha as long as the field holds text.
    EXPECT_EQ(get<eng::ui::Text>("Canvas/Field/Hint").alpha(), 0);
    // The typing made the first report. The two deletions fell into one frame and share the
    // second.
    EXPECT_EQ(r.changes, 2);  // one per frame with edits
    // A line break ends the edit: focus and the request for text input go, and onEndEdit runs
    // once.
    Input::injectText("\n");
    frames(1);
    EXPECT_FALSE(f.isFocused());
    EXPECT_FALSE(Input::textInputWanted());
    EXPECT_EQ(r.ends, 1);
    // A press elsewhere also ends the edit.
    click({640, 360});
    EXPECT_TRUE(f.isFocused());
    // Outside the 300 by 40 field. Losing the focus this way must run onEndEdit as well, which
    // brings the count to 2.
    click({10, 10});
    EXPECT_FALSE(f.isFocused());
    EXPECT_EQ(r.ends, 2);
}

}  // namespace
