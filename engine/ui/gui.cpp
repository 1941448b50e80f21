/*
 * Turns immediate drawing calls into quads and laid-out text, tinted by one shared drawing colour
 * that stays in force until setColor changes it.
 */
#include "engine/ui/gui.hpp"

#include "engine/ui/graphic.hpp"
#include "engine/ui/ui_mesh.hpp"

namespace eng {

namespace {
Color& drawingColour() {
    static Color c = Color::white();
    return c;
}
}  // namespace

void Gui::drawTexture(const ui::Rect& r, const Image* picture) {
    if (!picture) return;
    ui::UiMesh::drawQuad(r, {0, 0, 1, 1}, drawingColour(), picture);
}

void Gui::drawRect(const ui::Rect& r, Color c) {
    // The null picture leaves a plain fill; red at a drawing colour of (1, 1, 1, 0.5) comes out
    // half transparent.
    ui::UiMesh::drawQuad(r, {0, 0, 1, 1}, ui::multiply(c, drawingColour()), nullptr);
}

void Gui::label(const ui::Rect& r, std::string_view text, int pixelSize, ui::TextAnchor alignment) {
    ui::TextLayout::Settings s;
    s.rect = r;
    s.pixelSize = pixelSize;
    s.alignment = alignment;
    s.color = drawingColour();
    ui::TextLayout::build(text, s).draw();
}

Color Gui::color() { return drawingColour(); }
void Gui::setColor(Color c) { drawingColour() = c; }

}  // namespace eng
