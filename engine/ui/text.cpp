/*
 * Draws a string through two caches: the layout, rebuilt when the text or a setting differs from
 * the last build, and the triangles made from it, rebuilt when the layout was or when an atlas has
 * changed height. Each draw gathers the settings afresh, so fields can be written directly without
 * notifying anyone.
 */
#include "engine/ui/text.hpp"

#include <algorithm>
#include <cmath>

#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_mesh.hpp"

namespace eng::ui {

ENG_REGISTER(Text)

void Text::describe(TypeBuilder<Text>& t) {
    t.base<Graphic>()
        .field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("fontStyle", &Text::fontStyle)
        .field("alignment", &Text::alignment)
        .field("richText", &Text::richText)
        .field("wrap", &Text::wrap)
        .field("lineSpacing", &Text::lineSpacing)
        .op("SetText", &Text::SetText);
}

TextLayout::Settings Text::settings() {
    TextLayout::Settings s;
    float scale = 1;
    rectOf(gameObject(), s.rect, &scale);
    // Canvas units become whole pixels: size 14 at scale 1.5 gives 21.
    s.pixelSize = std::clamp(static_cast<int>(std::lround(fontSize * scale)), 1, 512);
    s.alignment = alignment;
    s.wrap = wrap;
    // Zero, negative, infinite or NaN spacing falls back to 1.
    s.lineSpacing = std::isfinite(lineSpacing) && lineSpacing > 0 ? lineSpacing : 1;
    s.color = drawColor();
    s.rich = richText;
    s.bold = fontStyle == FontStyle::Bold;
    s.sizeScale = scale;
    return s;
}

const TextLayout& Text::layout() {
    TextLayout::Settings s = settings();
    // A setting added to Settings must be compared here too, or changing it would leave the old
    // layout on screen. Colour counts, so a fading text is laid out again at each step.
    bool same = haveCache_ && cachedText_ == text && s.rect == cachedFor_.rect &&
                s.pixelSize == cachedFor_.pixelSize && s.alignment == cachedFor_.alignment &&
                s.wrap == cachedFor_.wrap && s.lineSpacing == cachedFor_.lineSpacing &&
                s.color == cachedFor_.color && s.rich == cachedFor_.rich &&
                s.bold == cachedFor_.bold && s.sizeScale == cachedFor_.sizeScale;
    if (!same) {
        cached_ = TextLayout::build(text, s);
        cachedFor_ = s;
        cachedText_ = text;
        haveCache_ = true;
        meshesBuilt_ = false;
    }
    return cached_;
}

// Lays the text out afresh on each call and leaves the cache alone, since wrapping is off here.
// The result is divided by the scale to return from pixels to canvas units.
Vec2 Text::preferredSize() {
    TextLayout::Settings s = settings();
    s.wrap = false;
    float scale = canvasScale();
    Vec2 px = TextLayout::build(text, s).size;
    return scale > 0 ? px / scale : px;
}

void Text::draw() {
    // Must run before the test below, as it clears meshesBuilt_ when the layout is replaced.
    const TextLayout& l = layout();
    // The same glyphs in the same place are the same triangles: built once.
    if (!meshesBuilt_ || !TextLayout::fresh(meshes_)) {
        l.buildBatches(meshes_);
        meshesBuilt_ = true;
    }
    TextLayout::drawBatches(meshes_);
    if (caret_) UiMesh::drawQuad(l.caret, {0, 0, 1, 1}, drawColor(), nullptr);
}

}  // namespace eng::ui
