#pragma once
// Immediate drawing in screen pixels (origin top left), for components' onGUI:
//   void Gun::onGUI() {
//       eng::Gui::setColor({1, 1, 1, 0.8f});
//       eng::Gui::drawTexture({cx - w / 2, cy - h / 2, w, h}, CrosshairImg.get());
//       eng::Gui::setColor(eng::Color::white());
//   }
// The drawing colour tints everything drawn after it; it is white when onGUI starts.
#include <string_view>

#include "engine/math/color.hpp"
#include "engine/ui/rect.hpp"
#include "engine/ui/text_layout.hpp"

namespace eng {

struct Image;

class Gui {
  public:
    // The picture stretched over `r`; nothing for a null picture.
    static void drawTexture(const ui::Rect& r, const Image* picture);
    static void drawTexture(const ui::Rect& r, const Image& picture) { drawTexture(r, &picture); }
    // A plain rectangle in `c` (times the drawing colour).
    static void drawRect(const ui::Rect& r, Color c);
    // Text with colour markup, `pixelSize` pixels high, in the drawing colour.
    static void label(const ui::Rect& r, std::string_view text, int pixelSize = 14,
                      ui::TextAnchor alignment = ui::TextAnchor::UpperLeft);

    static Color color();
    static void setColor(Color c);
};

}  // namespace eng
