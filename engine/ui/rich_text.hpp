#pragma once
// The rich-text markup of UI text:
//   <color=red>...</color>, <color=#rrggbb>, <color=#rrggbbaa> (also #rgb, #rgba)
//   <b>...</b> bold, <i>...</i> (accepted, drawn upright), <size=N>...</size>
// Tags nest. A tag that is not one of these, or is malformed, or closes nothing, is
// shown as it is written.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/color.hpp"

namespace eng::ui {

struct RichSpan {
    std::string text;
    std::optional<Color> color;  // absent: the text's own colour
    bool bold = false;
    int size = 0;  // 0: the text's own size
};

class RichText {
  public:
    // Splits `text` into runs of one style. With `rich` off the whole text is one run.
    static std::vector<RichSpan> parse(std::string_view text, bool rich = true);
    // The text without its markup.
    static std::string plain(std::string_view text);
    // "red", "#ff000080", "#f00"; nullopt for anything else.
    static std::optional<Color> parseColor(std::string_view value);
};

}  // namespace eng::ui
