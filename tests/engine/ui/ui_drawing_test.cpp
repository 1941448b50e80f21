// What the UI puts on the screen, rasterized on the CPU: partial fills and text
// with colour markup.
#include <sys/stat.h>
#include <unistd.h>

#include <array>

#include "engine/platform/log.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/internal/font.hpp"
#include "engine/ui/rich_text.hpp"
#include "engine/ui/text.hpp"
#include "tests/engine/ui/ui_test_support.hpp"

namespace {

using eng::Color;
using eng::ui::FillMethod;
using uitest::UiWorld;

// Compares red, green and blue and leaves alpha out. The bound is exclusive: with the default, a
// red of 0.86 still counts as 1 and 0.84 does not.
bool near(Color a, Color b, float tol = 0.15f) {
    return std::fabs(a.r - b.r) < tol && std::fabs(a.g - b.g) < tol && std::fabs(a.b - b.b) < tol;
}

class UiDrawing : public UiWorld {
  protected:
    void SetUp() override {
        UiWorld::SetUp();
        // On a square screen of this size a centred 100 x 100 element spans 50..150 both ways,
        // which the pixel checks below rely on. A test that needs another size sets it after this.
        eng::Screen::setSize(200, 200);
    }
};

// What an origin number means depends on the method: for Radial360 0 is the bottom, 1 the right, 2
// the top and 3 the left, while for Horizontal 0 is the left and 1 the right, and for Vertical 0
// is the bottom.
struct FillCase {
    const char* name;
    FillMethod method;
    int origin;
    float amount;
    bool clockwise;
    // A radial fill of 0.125 is a 45 degree sweep. Clockwise from the left it climbs into the top
    // left quadrant and covers half of it, hence 0.5 there and nothing elsewhere.
    std::array<float, 4> quadrants;  // share of each quadrant covered: TL, TR, BL, BR
};

// Paints one frame for each case and counts the red pixels by quadrant, so a wrong origin or
// direction shows even when the total area is right.
TEST_F(UiDrawing, FilledImagesCoverTheirShare) {
    const FillCase cases[] = {
        {"radial 0.25 from the bottom", FillMethod::Radial360, 0, 0.25f, true, {0, 0, 1, 0}},
        {"radial 0.25 from the top", FillMethod::Radial360, 2, 0.25f, true, {0, 1, 0, 0}},
        {"radial 0.25 from the bottom, anticlockwise",
         FillMethod::Radial360,
         0,
         0.25f,
         false,
         {0, 0, 0, 1}},
        {"radial 0.5 from the right", FillMethod::Radial360, 1, 0.5f, true, {0, 0, 1, 1}},
        {"radial 0.125 from the left", FillMethod::Radial360, 3, 0.125f, true, {0.5f, 0, 0, 0}},
        {"horizontal 0.25 from the left",
         FillMethod::Horizontal,
         0,
         0.25f,
         true,
         {0.5f, 0, 0.5f, 0}},
        {"horizontal 0.5 from the right", FillMethod::Horizontal, 1, 0.5f, true, {0, 1, 0, 1}},
        {"vertical 0.5 from the bottom", FillMethod::Vertical, 0, 0.5f, true, {0, 0, 1, 1}},
        {"nothing", FillMethod::Radial360, 0, 0, true, {0, 0, 0, 0}},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from an empty scene; otherwise the bars of earlier cases would be
        // counted too.
        SetUp();
        load(
            R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas", "scaleMode": "ConstantPixelSize"}],
          "children": [{"name": "Bar", "components": [{"type": "RectTransform", "sizeDelta": [100, 100]},
            {"type": "Image", "color": [1, 0, 0, 1], "imageType": "Filled"}]}]}]})");
        auto& img = get<eng::ui::Image>("Canvas/Bar");
        // The fill is set before the first frame, so the one frame painted already shows it.
        img.fillMethod = c.method;
        img.fillOrigin = c.origin;
        img.fillAmount = c.amount;
        img.fillClockwise = c.clockwise;
        // The painter has to be in place before the frame runs, since that frame's drawing goes to
        // it.
        uitest::PaintScope paint(200, 200);
        frames(1);
        // The picture spans 50..150 on both axes.
        std::array<int, 4> red{};
        int outside = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) {
                // Edge pixels blended with the background are further from red than the tolerance
                // and go uncounted; the 0.02 allowed on each share makes up for them.
                if (!near(paint.painter.target.pixel(x, y), Color::red())) continue;
                // Red beyond the element's rectangle is counted apart, so a fill that spills over
                // fails instead of raising a quadrant's share.
                if (x < 50 || x >= 150 || y < 50 || y >= 150) {
                    ++outside;
                    continue;
                }
                // The index follows the order of quadrants: the lower half adds 2, the right half
                // adds 1. Pixel 120, 130 gives 2 + 1 = 3, the bottom right.
                red[(y >= 100 ? 2 : 0) + (x >= 100 ? 1 : 0)]++;
            }
        EXPECT_EQ(outside, 0);
        // A quadrant is 50 x 50 = 2500 pixels, so a share may be off by 50 pixels.
        for (int q = 0; q < 4; ++q)
            EXPECT_NEAR(red[q] / 2500.0, c.quadrants[q], 0.02) << "quadrant " << q;
    }
}

TEST_F(UiDrawing, MarkupDrawsEachWordInItsColour) {
    // Replaces the fixture's square screen with a strip wide enough for the whole text on one
    // line; a wrapped line would break the left to right checks.
    eng::Screen::setSize(480, 80);
    load(
        R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas", "scaleMode": "ConstantPixelSize"}],
      "children": [{"name": "Label", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Text", "fontSize": 40, "alignment": "MiddleLeft",
         "text": "HHH <color=red>RED</color> <color=#0000ffff>BLUE</color> <color=lime>G<color=yellow>Y</color>G</color>"}]}]}]})");
    uitest::PaintScope paint(480, 80);
    frames(1);
    const Color white = Color::white(), red = Color::red(), blue = Color::blue(),
                lime = Color::green(), yellow{1, 1, 0, 1};
    // The starting values lie outside any x on the screen, so the first matching pixel sets both
    // ends. A colour that never appears keeps count 0 and max -1.
    struct Span {
        int min = 100000, max = -1, count = 0;
    };
    std::array<Span, 5> spans;  // white, red, blue, lime, yellow
    // Must keep the order of spans, since one index is used for both.
    const Color wanted[] = {white, red, blue, lime, yellow};
    int other = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 480; ++x) {
            Color p = paint.painter.target.pixel(x, y);
            // Each wanted colour has a channel at 1, so a pixel whose brightest channel is below
            // 0.9 is no solid part of a letter.
            if (std::max({p.r, p.g, p.b}) < 0.9f) continue;  // background and soft glyph edges
            bool matched = false;
            // Any two of the colours differ by 1 in some channel, so a pixel matches at most one
            // of them and the loop needs no break.
            for (int k = 0; k < 5; ++k)
                if (near(p, wanted[k], 0.12f)) {
                    spans[k].min = std::min(spans[k].min, x);
                    spans[k].max = std::max(spans[k].max, x);
                    spans[k].count++;
                    matched = true;
                }
            if (!matched) ++other;
        }
    // A colour that is absent or nearly so fails here; the position checks below mean something
    // only for colours that were found.
    for (int k = 0; k < 5; ++k) EXPECT_GT(spans[k].count, 20) << "colour " << k;
    // Left to right: white HHH, red RED, blue BLUE, then lime around the yellow Y.
    EXPECT_LT(spans[0].max, spans[1].min);
    EXPECT_LT(spans[1].max, spans[2].min);
    EXPECT_LT(spans[2].max, spans[3].min);
    // Lime starts before the yellow letter and ends after it, which shows that closing the inner
    // colour goes back to the outer one and not to white.
    EXPECT_LT(spans[3].min, spans[4].min);
    EXPECT_GT(spans[3].max, spans[4].max);
    // Bright pixels in no colour of the text would be glyphs in the wrong colour.
    EXPECT_LT(other, spans[1].count / 4);
}

TEST_F(UiDrawing, TextFadesWithItsColourAndAligns) {
    load(
        R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas", "scaleMode": "ConstantPixelSize"}],
      "children": [{"name": "Label", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Text", "fontSize": 20, "alignment": "LowerRight", "color": [1, 1, 1, 0.5],
         "text": "a <color=red>b</color>"}]}]}]})");
    // The canvas is laid out in this frame, which gives the label the 200 pixel wide rectangle its
    // text is aligned in.
    frames(1);
    auto& t = get<eng::ui::Text>("Canvas/Label");
    const auto& l = t.layout();
    // Three characters are left once the markup is gone, but the blank takes no glyph, so index 1
    // is the red b.
    ASSERT_EQ(l.glyphs.size(), 2u);
    // The markup colour replaces red, green and blue while the alpha still comes from the Text:
    // opaque red in a half transparent text gives 1, 0, 0, 0.5.
    EXPECT_FLOAT_EQ(l.glyphs[1].color.a, 0.5f);
    EXPECT_FLOAT_EQ(l.glyphs[1].color.r, 1);
    EXPECT_FLOAT_EQ(l.glyphs[1].color.g, 0);
    // Lower right: the last glyph ends near the right edge, the block sits at the bottom.
    EXPECT_NEAR(l.glyphs[1].box.x + l.glyphs[1].box.width, 200, 4);
    EXPECT_GT(l.glyphs[1].box.y, 170);
    // A long line wraps at blanks within the width.
    t.text = "one two three four five six seven eight";
    // No frame runs between these changes and the next call of layout(), so layout() itself has to
    // notice them. The reference l is not read after this point.
    t.alignment = eng::ui::TextAnchor::UpperLeft;
    EXPECT_GT(t.layout().lineCount, 1);
    // The rectangle is 200 wide; one pixel is allowed for glyph boxes that reach slightly past
    // their advance.
    for (auto& g : t.layout().glyphs) EXPECT_LE(g.box.x + g.box.width, 201);
}

// A text drawn frame after frame shows what it says now, and stays whole when other
// text of its size fills the glyph atlas and the atlas grows.
TEST_F(UiDrawing, TextDrawnAgainFollowsItsWordsAndAGrownAtlas) {
    // The label lies in rows 0..50 and the other text in rows 100..200, so what the other one
    // draws cannot change the rows compared. Both use font size 37.
    load(
        R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas", "scaleMode": "ConstantPixelSize"}],
      "children": [
        {"name": "Label", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0, 0], "sizeDelta": [0, 50]},
          {"type": "Text", "fontSize": 37, "text": "Hi"}]},
        {"name": "Other", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
          {"type": "Text", "fontSize": 37}]}]}]})");
    // Paints one frame on a new target and returns the red channel of the top 50 rows, 50 * 200 =
    // 10000 values, so two pictures of the label compare as plain vectors.
    auto top = [&] {
        uitest::PaintScope paint(200, 200);
        frames(1);
        std::vector<float> rows;
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 200; ++x) rows.push_back(paint.painter.target.pixel(x, y).r);
        return rows;
    };
    const std::vector<float> hi = top();
    // Without this, two blank pictures would pass the comparison below.
    ASSERT_NE(hi, std::vector<float>(hi.size(), 0.0f)) << "the label is drawn";
    get<eng::ui::Text>("Canvas/Other").text =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghjkmnpqrstuvwxyz0123456789@#$%&";
    // This frame brings in the glyphs of the long text. The next one is compared, when the label
    // is drawn again with those glyphs already there.
    top();
    EXPECT_EQ(top(), hi) << "the label's glyphs are found in the grown atlas";
    // The new word has the same length and size, so a drawing kept from before must be told apart
    // by the letters themselves.
    get<eng::ui::Text>("Canvas/Label").text = "Ho";
    EXPECT_NE(top(), hi);
}

// Draws a crosshair the way the gun does, in onGUI.
class CrosshairDrawer : public eng::Component {
    ENG_COMPONENT(CrosshairDrawer)
    std::shared_ptr<eng::Image> picture = std::make_shared<eng::Image>(10, 10, Color::white());
    // The Gui colour is shared by whatever draws after this, so it is put back to white once the
    // picture is drawn.
    void onGUI() override {
        eng::Gui::setColor({1, 1, 1, 0.8f});
        // The square spans 95..105, around the middle of the 200 x 200 screen. The component holds
        // the picture, so the plain pointer stays valid during the call.
        eng::Gui::drawTexture({95, 95, 10, 10}, picture.get());
        eng::Gui::setColor(Color::white());
    }
};
ENG_REGISTER(CrosshairDrawer)
void CrosshairDrawer::describe(eng::TypeBuilder<CrosshairDrawer>&) {}

TEST_F(UiDrawing, ImmediateDrawingComesOverTheCanvases) {
    load(
        R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas", "scaleMode": "ConstantPixelSize"},
        {"type": "Image", "color": [0, 0, 1, 1]}]},
      {"name": "Gun", "components": [{"type": "CrosshairDrawer"}]}]})");
    uitest::PaintScope paint(200, 200);
    frames(1);
    // 80% white over the blue canvas in the middle, blue elsewhere.
    EXPECT_TRUE(near(paint.painter.target.pixel(100, 100), {0.8f, 0.8f, 1, 1}, 0.02f));
    // x = 90 lies just left of the crosshair's edge at 95, so this also catches a crosshair drawn
    // too large or out of place.
    EXPECT_TRUE(near(paint.painter.target.pixel(90, 100), Color::blue(), 0.02f));
    EXPECT_EQ(eng::Gui::color(), Color::white());
}

// A dialog in the middle of a blue canvas, and the crosshair over both.
TEST_F(UiDrawing, OverlayDialogDrawsOverTheImmediateDrawing) {
    struct Case {
        const char* what;
        bool overlay, dialogShown;
        // The crosshair adds 0.8 white to 0.2 of what lies below: over the red dialog that is 1,
        // 0.8, 0.8, over the blue canvas 0.8, 0.8, 1.
        Color centre;
    };
    const Case cases[] = {
        {"overlay dialog covers the crosshair", true, true, Color::red()},
        {"plain dialog lies under it", false, true, {1, 0.8f, 0.8f, 1}},
        {"hidden dialog: the crosshair over the canvas", true, false, {0.8f, 0.8f, 1, 1}},
    };
    for (const Case& c : cases) {
        // Clears the scene without a full SetUp, so the 200 x 200 screen stays as it is.
        eng::Engine::get().clearScene(true);
        // The Overlay component is there in every case and differs in its enabled field alone, so
        // the first two cases also show that a disabled one has no effect.
        load(
            std::string(
                R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas", "scaleMode": "ConstantPixelSize"},
            {"type": "Image", "color": [0, 0, 1, 1]}], "children": [
              {"name": "Dialog", "active": )") +
            (c.dialogShown ? "true" : "false") + R"(, "components": [
                {"type": "RectTransform", "sizeDelta": [60, 60]}, {"type": "Image", "color": [1, 0, 0, 1]},
                {"type": "Overlay", "enabled": )" +
            (c.overlay ? "true" : "false") + R"(}]}]},
          {"name": "Gun", "components": [{"type": "CrosshairDrawer"}]}]})");
        uitest::PaintScope paint(200, 200);
        frames(1);
        EXPECT_TRUE(near(paint.painter.target.pixel(100, 100), c.centre, 0.02f)) << c.what;
        // Outside the dialog, which spans 70..130, and outside the crosshair: the canvas colour
        // has to show in every case.
        EXPECT_TRUE(near(paint.painter.target.pixel(20, 20), Color::blue(), 0.02f)) << c.what;
    }
}

struct MarkupCase {
    const char* text;
    std::vector<std::pair<std::string, const char*>> spans;  // text, colour ("" none)
};

// Tags the parser does not know, colours it cannot read and a close without an open stay in the
// text letter for letter. An opened colour that is never closed runs to the end.
TEST(RichText, SplitsStyledRunsAndKeepsWhatIsNotMarkup) {
    const MarkupCase cases[] = {
        {"plain", {{"plain", ""}}},
        {"Hunt all the dinosaurs shown in the <color=blue>objectives</color>",
         {{"Hunt all the dinosaurs shown in the ", ""}, {"objectives", "#0000ff"}}},
        {"<color=red> Max 3 targets are allowed </color>",
         {{" Max 3 targets are allowed ", "#ff0000"}}},
        {"<color=red>a<color=#00ff0080>b</color>c</color>d",
         {{"a", "#ff0000"}, {"b", "#00ff0080"}, {"c", "#ff0000"}, {"d", ""}}},
        {"<color=\"yellow\">q</color>", {{"q", "#ffff00"}}},
        {"<colour=red>x", {{"<colour=red>x", ""}}},
        {"x</color>", {{"x</color>", ""}}},
        {"<color=nosuch>x</color>", {{"<color=nosuch>x</color>", ""}}},
        {"<color=#12345>x", {{"<color=#12345>x", ""}}},
        {"3 < 4 > 2", {{"3 < 4 > 2", ""}}},
        {"<b>bold</b> <size=30>big</size>", {{"bold", ""}, {" ", ""}, {"big", ""}}},
        {"open <color=red>to the end", {{"open ", ""}, {"to the end", "#ff0000"}}},
    };
    for (const MarkupCase& c : cases) {
        SCOPED_TRACE(c.text);
        auto spans = eng::ui::RichText::parse(c.text);
        // Stops the test on a wrong count, since the loop indexes both lists together.
        ASSERT_EQ(spans.size(), c.spans.size());
        for (size_t i = 0; i < spans.size(); ++i) {
            EXPECT_EQ(spans[i].text, c.spans[i].first);
            std::string want = c.spans[i].second;
            if (want.empty()) {
                EXPECT_FALSE(spans[i].color.has_value());
            } else {
                // Has to stop the test when there is no colour, as the next line reads through the
                // optional.
                ASSERT_TRUE(spans[i].color.has_value());
                // The wanted colour is written in hex while the markup may use a name, so this
                // also checks that red and #ff0000 parse alike.
                EXPECT_EQ(*spans[i].color, *eng::ui::RichText::parseColor(want));
            }
        }
    }
    // The table compares text and colour only; bold and size are checked here. The runs are
    // "bold", the blank and "big", so the sized one is index 2.
    auto big = eng::ui::RichText::parse("<b>bold</b> <size=30>big</size>");
    EXPECT_TRUE(big[0].bold);
    EXPECT_EQ(big[2].size, 30);
    // Hex 80 is 128, and a byte maps to 0..1 by dividing by 255.
    EXPECT_EQ(eng::ui::RichText::parseColor("#ff000080")->a, 128 / 255.0f);
    // In the three digit form each digit stands for a doubled one: f becomes ff, which is 1.
    EXPECT_EQ(eng::ui::RichText::parseColor("#f00")->r, 1);
    EXPECT_EQ(eng::ui::RichText::plain("<color=red>a</color>b"), "ab");
}

}  // namespace

// A font file that is a pipe (or anything but a regular file) is refused at once: the
// text goes undrawn, the game does not wait on it.
TEST(Fonts, APipeInPlaceOfAFontIsRefusedAtOnce) {
    // The process id keeps test programs running at the same time from using one path. A leftover
    // of that name is removed first, because mkfifo fails on a path that exists.
    std::string pipe = ::testing::TempDir() + "/brakenfall-font-" + std::to_string(::getpid());
    ::unlink(pipe.c_str());
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Opening a pipe for reading normally blocks until something opens it for writing. Nothing
    // does here, so a loader that simply opened the path would hang the test instead of failing
    // it.
    EXPECT_EQ(eng::ui::Font::load(pipe), nullptr);
    EXPECT_TRUE(eng::log::contains("cannot read the font " + pipe));
    ::unlink(pipe.c_str());
}
