#pragma once
// UI text in DejaVu Sans: `fontSize` in canvas units, `color`, `alignment` in its
// rectangle, word wrapping, and the colour markup of rich_text.hpp when `richText`
// is on. A coloured run keeps the text's own alpha, so fading the text fades it all.
#include <string>
#include <vector>

#include "engine/ui/graphic.hpp"
#include "engine/ui/text_layout.hpp"

namespace eng::ui {

enum class FontStyle { Normal, Bold };

class Text : public Graphic {
    ENG_COMPONENT(Text)
    Text() { raycastTarget = false; }

    std::string text;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    bool wrap = true;
    float lineSpacing = 1;

    void SetText(std::string t) { text = std::move(t); }
    // The text as laid out in its rectangle now.
    const TextLayout& layout();
    // Size the text needs on one line per paragraph, in canvas units.
    Vec2 preferredSize();

    void draw() override;
    // An input field's caret after the last character.
    void setCaretVisible(bool on) { caret_ = on; }

  private:
    TextLayout::Settings settings();
    TextLayout cached_;
    std::vector<TextLayout::Batch> meshes_;  // cached_'s triangles, built on its first draw
    bool meshesBuilt_ = false;
    TextLayout::Settings cachedFor_;
    std::string cachedText_;
    bool haveCache_ = false;
    bool caret_ = false;
};

}  // namespace eng::ui

ENG_ENUM(eng::ui::FontStyle, "Normal", "Bold")
