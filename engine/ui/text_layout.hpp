#pragma once
// Lines of (rich) text placed in a rectangle: glyph boxes in screen pixels, ready to
// draw. Used by the Text component and by Gui::label.
#include <string_view>
#include <vector>

#include "engine/core/type_registry.hpp"
#include "engine/math/color.hpp"
#include "engine/ui/rect.hpp"
#include "engine/ui/ui_mesh.hpp"

namespace eng {
struct Image;
}

namespace eng::ui {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Font;

class TextLayout {
  public:
    struct Settings {
        Rect rect;
        int pixelSize = 14;
        TextAnchor alignment = TextAnchor::UpperLeft;
        bool wrap = true;
        float lineSpacing = 1;
        Color color = Color::white();
        bool rich = true;
        bool bold = false;
        float sizeScale = 1;  // pixels per point of <size=N>
    };
    struct Glyph {
        Rect box;  // screen pixels
        int atlasX = 0, atlasY = 0;
        Font* font = nullptr;
        int pixelSize = 0;
        Color color;
        int codepoint = 0;
    };

    static TextLayout build(std::string_view text, const Settings& s);

    std::vector<Glyph> glyphs;
    Vec2 size;   // of the whole block of lines
    Rect caret;  // a thin box after the last character
    int lineCount = 0;

    // The glyphs as triangles, one mesh per atlas in order of first use (`out` is
    // reused: its meshes keep their memory). An atlas that grew taller moves the
    // glyphs' texture coordinates: `fresh` tells whether meshes built before still hold.
    struct Batch {
        const eng::Image* atlas = nullptr;
        int atlasHeight = 0;
        UiMesh mesh;
    };
    void buildBatches(std::vector<Batch>& out) const;
    static bool fresh(const std::vector<Batch>& batches);
    static void drawBatches(const std::vector<Batch>& batches);
    void draw() const;
};

// Next code point of UTF-8 text at `i` (advanced); malformed bytes read as U+FFFD.
int decodeUtf8(std::string_view s, size_t& i);

}  // namespace eng::ui

ENG_ENUM(eng::ui::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft",
         "MiddleCenter", "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight")
