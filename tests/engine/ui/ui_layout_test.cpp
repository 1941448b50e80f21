// Where UI objects land on screens of different sizes.
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/selectable.hpp"
#include "tests/engine/ui/ui_test_support.hpp"

namespace {

using eng::ui::Rect;
using uitest::UiWorld;

// One screen, canvas and element with the rectangle expected in screen pixels: x and y are the top
// left corner, y growing downwards.
struct LayoutCase {
    const char* name;
    int screenW, screenH;
    // Starts with a comma when present, because it is appended right after the canvas's type. The
    // element's fields go in without one, as the text before them already ends in a comma.
    const char* canvas;   // extra Canvas fields
    const char* element;  // the RectTransform's fields
    const char* scale;    // the element's "scale" or ""
    Rect want;
};

class UiLayoutTest : public UiWorld {};

TEST_F(UiLayoutTest, AnchorsPivotsAndCanvasScale) {
    // In the corner case the canvas scales by 2: the right edge is 2560 - 10 * 2 = 2540 and the
    // width 100 * 2 = 200, so x is 2340; likewise 1440 - 20 - 100 = 1320 for y. On the tall
    // screen, matching the height gives 1440 / 720 = 2 and an element 200 wide at (1280 - 200) / 2
    // = 540, while matching the width gives a scale of 1.
    const LayoutCase cases[] = {
        {"centred", 1280, 720, "", R"("sizeDelta": [100, 50])", "", {590, 335, 100, 50}},
        {"bottom-right corner on a screen twice as big",
         2560,
         1440,
         "",
         R"("anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "anchoredPosition": [-10, -10], "sizeDelta": [100, 50])",
         "",
         {2340, 1320, 200, 100}},
        {"stretched with margins",
         1280,
         720,
         "",
         R"("anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-40, -20])",
         "",
         {20, 10, 1240, 700}},
        {"tall screen matching the width",
         1280,
         1440,
         R"(, "matchWidthOrHeight": 0)",
         R"("sizeDelta": [100, 100])",
         "",
         {590, 670, 100, 100}},
        {"tall screen matching the height",
         1280,
         1440,
         R"(, "matchWidthOrHeight": 1)",
         R"("sizeDelta": [100, 100])",
         "",
         {540, 620, 200, 200}},
        {"constant pixel size",
         2560,
         1440,
         R"(, "scaleMode": "ConstantPixelSize", "scaleFactor": 1.5)",
         R"("anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [10, 20], "sizeDelta": [100, 100])",
         "",
         {15, 30, 150, 150}},
        {"scaled about its pivot",
         1280,
         720,
         "",
         R"("sizeDelta": [100, 100])",
         R"(, "scale": [2, 0.5, 1])",
         {540, 335, 200, 50}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // The size has to stand before the layout below, which derives the canvas scale from it.
        eng::Screen::setSize(c.screenW, c.screenH);
        load(std::string(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas")") +
             c.canvas + R"(}], "children": [{"name": "E")" + c.scale +
             R"(, "components": [{"type": "RectTransform", )" + c.element + "}]}]}]}");
        // Lays out directly, without running a frame, so nothing but the layout itself is tested.
        eng::ui::UiLayout::layoutAll();
        Rect r;
        // Stops the case when the element got no rectangle, since r would then hold nothing worth
        // comparing.
        ASSERT_TRUE(eng::ui::rectOf(object("Canvas/E"), r));
        // The edges go through float scales and anchors, so they are compared within a thousandth
        // of a pixel.
        EXPECT_NEAR(r.x, c.want.x, 1e-3);
        EXPECT_NEAR(r.y, c.want.y, 1e-3);
        EXPECT_NEAR(r.width, c.want.width, 1e-3);
        EXPECT_NEAR(r.height, c.want.height, 1e-3);
    }
}

TEST_F(UiLayoutTest, ChildrenFollowTheirParentAndPlainObjectsFillIt) {
    load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Panel", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
        "pivot": [0, 0], "anchoredPosition": [10, 20], "sizeDelta": [300, 200]}], "children": [
        {"name": "Foot", "components": [{"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1],
          "pivot": [0.5, 1], "sizeDelta": [50, 50]}]},
        {"name": "Plain"}]}]},
      {"name": "Loose"}]})");
    eng::ui::UiLayout::layoutAll();
    Rect foot, plain, loose;
    ASSERT_TRUE(eng::ui::rectOf(object("Canvas/Panel/Foot"), foot));
    // The panel spans 10..310 by 20..220. The foot's anchor is the middle of its bottom edge, 160,
    // 220, and its own pivot is the same point of a 50 x 50 box: 160 - 25 = 135 and 220 - 50 =
    // 170.
    EXPECT_EQ(foot, Rect(135, 170, 50, 50));
    ASSERT_TRUE(eng::ui::rectOf(object("Canvas/Panel/Plain"), plain));
    // With no RectTransform of its own, the object takes over its parent's whole rectangle.
    EXPECT_EQ(plain, Rect(10, 20, 300, 200));
    // Nothing above this object is a canvas, so there is no rectangle to report.
    EXPECT_FALSE(eng::ui::rectOf(object("Loose"), loose));
}

// A layout places again what changed since the last one and keeps the rest: each
// thing a rectangle is made from, changed alone between two layouts, moves it.
TEST_F(UiLayoutTest, ALaterLayoutFollowsEachFieldChangedSinceTheLast) {
    using eng::ui::RectTransform;
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table capture nothing and get both
        // transforms of the freshly loaded scene as arguments.
        void (*change)(RectTransform& parent, RectTransform& child);
        Rect want;
    };
    // Before a change the parent spans 540..740 by 310..410 and the 10 x 10 child sits at its
    // centre, 640, 360, so at 635, 355. Each rectangle below is that one with a single input
    // changed.
    const Case cases[] = {
        {"nothing", [](RectTransform&, RectTransform&) {}, {635, 355, 10, 10}},
        {"size",
         [](RectTransform&, RectTransform& c) {
             c.sizeDelta = {20, 20};
         },
         {630, 350, 20, 20}},
        {"pivot",
         [](RectTransform&, RectTransform& c) {
             // The pivot is the point of the child placed on the anchor, so its top left corner
             // now lies at 640, 360.
             c.pivot = {0, 0};
         },
         {640, 360, 10, 10}},
        {"anchors",
         [](RectTransform&, RectTransform& c) {
             // The anchor moves to the parent's top left corner, 540, 310; the child stays centred
             // on it, hence 535, 305.
             c.anchorMin = c.anchorMax = {0, 0};
         },
         {535, 305, 10, 10}},
        {"scale",
         [](RectTransform&, RectTransform& c) {
             c.transform().setLocalScale({2, 2, 1});
         },
         {630, 350, 20, 20}},
        {"the parent's position",
         [](RectTransform& p, RectTransform&) {
             p.anchoredPosition = {100, 0};
         },
         {735, 355, 10, 10}},
        {"the parent's scale",
         [](RectTransform& p, RectTransform&) {
             // The child's own fields are untouched, yet it doubles in size with its parent, about
             // the same centre.
             p.transform().setLocalScale({2, 2, 1});
         },
         {630, 350, 20, 20}},
        // Half as wide a screen: the canvas scales everything by a half.
        {"the screen",
         [](RectTransform&, RectTransform&) { eng::Screen::setSize(640, 720); },
         {317.5f, 357.5f, 5, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
          {"name": "Parent", "components": [{"type": "RectTransform", "sizeDelta": [200, 100]}],
           "children": [{"name": "Child", "components": [
             {"type": "RectTransform", "sizeDelta": [10, 10]}]}]}]}]})");
        eng::ui::UiLayout::layoutAll();
        // The second layout finds nothing changed, so the change that follows is made against kept
        // results and not against a first layout.
        eng::ui::UiLayout::layoutAll();
        c.change(get<RectTransform>("Canvas/Parent"), get<RectTransform>("Canvas/Parent/Child"));
        eng::ui::UiLayout::layoutAll();
        Rect r;
        ASSERT_TRUE(eng::ui::rectOf(object("Canvas/Parent/Child"), r));
        EXPECT_EQ(r, c.want);
    }
}

}  // namespace

// ---- when the UI is laid out ---------------------------------------------------------

namespace {
// Counts the layouts it takes part in.
class LookCounter : public eng::ui::Selectable {
    ENG_COMPONENT(LookCounter)
    int looks = 0;
    // Called once for this control in each layout, which makes the count a measure of how many
    // layouts have run.
    void refreshLook() override { ++looks; }
};
ENG_REGISTER(LookCounter)
void LookCounter::describe(eng::TypeBuilder<LookCounter>& t) { t.base<eng::ui::Selectable>(); }

// Shows a hidden panel from its per-frame call when told to.
class PanelShower : public eng::Component {
    ENG_COMPONENT(PanelShower)
    bool show = false;
    eng::Ref<eng::GameObject> panel;
    void update() override {
        // Runs in the frame's update, after that frame's first layout, so the panel becomes active
        // too late for that layout to have covered it.
        if (show && panel) panel->setActive(true);
    }
};
ENG_REGISTER(PanelShower)
void PanelShower::describe(eng::TypeBuilder<PanelShower>& t) {
    // The scene can set panel, by its path; show is not described and is switched on by the test
    // in code.
    t.field("panel", &PanelShower::panel);
}
}  // namespace

// Once a frame while nothing changes; again before drawing when a per-frame call
// showed a panel, so the panel is drawn in that very frame.
TEST_F(UiLayoutTest, LaidOutOnceAFrameAndAgainWhenObjectsChange) {
    load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Control", "components": [{"type": "RectTransform"}, {"type": "LookCounter"}]},
        {"name": "Panel", "active": false, "components": [
          {"type": "RectTransform", "sizeDelta": [100, 100]}, {"type": "Image", "color": [1, 0, 0, 1]}]}]},
      {"name": "Shower", "components": [{"type": "PanelShower", "panel": "Canvas/Panel"}]}]})");
    // Installed by hand instead of through a PaintScope, because the pixels are read after it has
    // been taken out again.
    uitest::CpuPainter painter(1280, 720);
    eng::Painter2D::install(&painter);
    // Lets the layouts caused by loading pass before the counting starts.
    frames(2);
    auto& counter = get<LookCounter>("Canvas/Control");
    int before = counter.looks;
    frames(5);
    EXPECT_EQ(counter.looks - before, 5);

    get<PanelShower>("Shower").show = true;
    before = counter.looks;
    frames(1);
    // The engine holds a plain pointer to the painter, so it has to be cleared before the painter
    // goes out of scope.
    eng::Painter2D::install(nullptr);
    // One layout as in any frame, and a second one because update changed the canvas's objects
    // after it.
    EXPECT_EQ(counter.looks - before, 2);
    // The panel is centred and spans 590..690 by 310..410, so the middle of the screen is red only
    // if it was laid out and drawn.
    EXPECT_TRUE(painter.target.pixel(640, 360).r > 0.9f) << "the panel is drawn the frame it shows";
}

namespace {
// Shows its panel while laying out (as a control whose value change opens one would).
class ShowsPanelOnLook : public eng::ui::Selectable {
    ENG_COMPONENT(ShowsPanelOnLook)
    eng::Ref<eng::GameObject> panel;
    // Runs in the middle of a layout, so the set of active objects grows while they are being
    // placed; the layout has to take in the new one before it ends.
    void refreshLook() override {
        if (panel) panel->setActive(true);
    }
};
ENG_REGISTER(ShowsPanelOnLook)
void ShowsPanelOnLook::describe(eng::TypeBuilder<ShowsPanelOnLook>& t) {
    t.base<eng::ui::Selectable>().field("panel", &ShowsPanelOnLook::panel);
}
}  // namespace

// Each layout places every object from its fields as they stand, and follows what
// touches no field: sibling order, canvas order, an object a control shows, a
// component destroyed in the frame.
TEST_F(UiLayoutTest, EachLayoutFollowsFieldsOrderAndObjectsChangedSinceTheLast) {
    // A and B lie on top of each other at the centre of one canvas. C sits 500 to the right on a
    // canvas with a higher order, with a hidden child of the same size at the same place.
    load(R"({"objects": [
      {"name": "Low", "components": [{"type": "Canvas"}], "children": [
        {"name": "A", "components": [{"type": "RectTransform", "sizeDelta": [100, 100]}, {"type": "Image"}]},
        {"name": "B", "components": [{"type": "RectTransform", "sizeDelta": [100, 100]}, {"type": "Image"}]},
        {"name": "Off", "active": false, "children": [
          {"name": "Inner", "components": [{"type": "RectTransform", "sizeDelta": [10, 10]}]}]}]},
      {"name": "High", "components": [{"type": "Canvas", "sortingOrder": 1}], "children": [
        {"name": "C", "components": [{"type": "RectTransform", "anchoredPosition": [500, 0], "sizeDelta": [10, 10]},
          {"type": "Image"}, {"type": "ShowsPanelOnLook", "panel": "High/C/Hidden"}], "children": [
          {"name": "Hidden", "active": false, "components": [
            {"type": "RectTransform", "sizeDelta": [10, 10]}, {"type": "Image"}]}]}]}]})");
    using eng::ui::UiLayout;
    auto hit = [](eng::Vec2 p) -> std::string {
        // The raycast gives null where no graphic lies under the point, which reads as "none"
        // here.
        eng::ui::Graphic* g = UiLayout::raycast(p);
        return g ? g->gameObject().name : "none";
    };
    const eng::Vec2 middle{640, 360}, right{1140, 360};
    UiLayout::layoutAll();
    EXPECT_EQ(hit(middle), "B") << "the later sibling is on top";
    EXPECT_EQ(hit(right), "Hidden") << "shown by a control in the same layout, on top of C";
    auto& control = get<ShowsPanelOnLook>("High/C");
    // The topmost graphic is Hidden, which handles nothing itself; the search goes on to its
    // parent and finds the control on C.
    EXPECT_EQ(UiLayout::handlerAt(right), &control);
    EXPECT_EQ(UiLayout::handlerAt(right), &control) << "asked again";
    // No layout runs before the next question, so the enabled state has to be read when asked and
    // not taken from the last layout.
    control.setEnabled(false);
    EXPECT_EQ(UiLayout::handlerAt(right), nullptr) << "switched off, before any new layout";
    control.setEnabled(true);

    // B becomes the first sibling, which leaves A later in the order and so on top.
    object("Low/B").transform().setSiblingIndex(0);
    UiLayout::layoutAll();
    EXPECT_EQ(hit(middle), "A");

    // C now spans 635..645 on the canvas with the higher order, so its child covers A and B at the
    // middle.
    get<eng::ui::RectTransform>("High/C").anchoredPosition = {0, 0};
    UiLayout::layoutAll();
    EXPECT_EQ(hit(middle), "Hidden") << "moved by its field alone, with its child";
    // Puts this canvas below the other one, whose order was left at its default.
    get<eng::ui::Canvas>("High").sortingOrder = -1;
    UiLayout::layoutAll();
    EXPECT_EQ(hit(middle), "A") << "the other canvas is on top now";

    // Destruction is finished at the end of a frame and no frame runs in this test, so the layout
    // must leave out a component that still exists.
    eng::Engine::get().destroy(get<eng::ui::Image>("Low/A"));
    UiLayout::layoutAll();
    EXPECT_EQ(hit(middle), "B") << "a destroyed graphic is out before the end of the frame";

    get<eng::ui::RectTransform>("Low/Off/Inner").anchoredPosition = {100, 0};
    UiLayout::layoutAll();
    Rect inner;
    ASSERT_TRUE(eng::ui::rectOf(object("Low/Off/Inner"), inner));
    // The parent Off is inactive throughout. 640 + 100 - 5 = 735 shows that the field changed just
    // before was followed as well.
    EXPECT_EQ(inner, Rect(735, 355, 10, 10)) << "hidden objects are placed too";
}

// The UI is walked again only for changes in the canvases' hierarchies: a creature
// or a bullet coming and going elsewhere leaves the walk as it was, and every way an
// object reaches the UI (made under a canvas, moved under one, a new canvas) is found.
TEST_F(UiLayoutTest, AWalkOutlastsChangesElsewhereAndFollowsTheCanvases) {
    load(R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "A", "components": [{"type": "RectTransform", "sizeDelta": [100, 100]}, {"type": "Image"}]}]},
      {"name": "World", "children": [{"name": "Creature"}]}]})");
    using eng::ui::UiLayout;
    auto& e = eng::Engine::get();
    auto hit = [](eng::Vec2 p) -> std::string {
        eng::ui::Graphic* g = UiLayout::raycast(p);
        return g ? g->gameObject().name : "none";
    };
    // Builds a UI object in code, offset from its parent's centre. With a null parent it has a
    // rectangle transform and an image but no canvas above it.
    auto image = [&](const char* name, eng::Transform* parent, eng::Vec2 at) {
        eng::GameObject* g = e.createObject(name, parent);
        g->addComponent<eng::ui::RectTransform>()->anchoredPosition = at;
        g->addComponent<eng::ui::Image>();
        return g;
    };
    const eng::Vec2 middle{640, 360};
    frames(1);
    // The tag changes when the UI is walked again, so an equal tag later proves that the same walk
    // is still in use.
    const std::uint64_t walked = UiLayout::foundTag();
    EXPECT_EQ(hit(middle), "A");

    // A creation, a destruction and a deactivation, all outside the canvas, happen before one
    // frame; if any of them counted as a UI change, the tag would differ.
    e.createObject("Bullet");
    e.destroy(object("World/Creature"));
    object("World").setActive(false);
    frames(1);
    EXPECT_EQ(UiLayout::foundTag(), walked) << "nothing changed under a canvas";
    EXPECT_TRUE(UiLayout::asFound());
    EXPECT_EQ(hit(middle), "A");

    // Placed at the centre like A but added later under the same canvas, so it is the one hit.
    image("Made", &object("Canvas").transform(), {});
    frames(1);
    EXPECT_EQ(hit(middle), "Made") << "made under the canvas";

    eng::GameObject* moved = image("Moved", nullptr, {300, 0});
    frames(1);
    EXPECT_EQ(hit({940, 360}), "none") << "no canvas above it yet";
    // Its offset of 300 from the centre puts it at 640 + 300 = 940 once it has a canvas above it;
    // nothing but the parent changes here.
    moved->transform().setParent(&object("Canvas").transform(), false);
    frames(1);
    EXPECT_EQ(hit({940, 360}), "Moved") << "moved under the canvas";

    eng::GameObject* top = e.createObject("Top");
    image("OnTop", &top->transform(), {});
    // This frame runs while Top has no canvas, so the next one must find the child through a
    // component added to an object that already existed.
    frames(1);
    // The order of 5 puts the new canvas over the first, so OnTop is hit although Made lies at the
    // same point.
    top->addComponent<eng::ui::Canvas>()->sortingOrder = 5;
    frames(1);
    EXPECT_EQ(hit(middle), "OnTop") << "a new canvas";
}
