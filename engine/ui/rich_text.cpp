/*
 * Splits marked-up text into runs of one style and reads colour values. parse() scans the text
 * once and offers each possible tag to applyTag(), which updates the nested Style; an accepted tag
 * ends the current run and a refused one stays as text. plain() joins the runs of parse(), so both
 * agree on what counts as markup.
 */
#include "engine/ui/rich_text.hpp"

#include <cctype>
#include <cstdlib>

namespace eng::ui {

namespace {

struct Named {
    const char* name;
    unsigned rgb;
};
const Named kColours[] = {
    {"aqua", 0x00ffff},    {"black", 0x000000},    {"blue", 0x0000ff},      {"brown", 0xa52a2a},
    {"cyan", 0x00ffff},    {"darkblue", 0x0000a0}, {"fuchsia", 0xff00ff},   {"green", 0x008000},
    {"grey", 0x808080},    {"gray", 0x808080},     {"lightblue", 0xadd8e6}, {"lime", 0x00ff00},
    {"magenta", 0xff00ff}, {"maroon", 0x800000},   {"navy", 0x000080},      {"olive", 0x808000},
    {"orange", 0xffa500},  {"purple", 0x800080},   {"red", 0xff0000},       {"silver", 0xc0c0c0},
    {"teal", 0x008080},    {"white", 0xffffff},    {"yellow", 0xffff00},
};

// Returns -1 for anything but a hex digit. The cast to unsigned char matters because std::tolower
// is undefined for negative values.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Strips one pair of matching quotes; a lone or mismatched quote stays and later makes the value
// fail.
std::string_view unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// Colours and sizes are stacks because a closing tag must bring back the outer value; bold and
// italic only need a depth.
struct Style {
    std::vector<Color> colours;
    int bold = 0;
    int italic = 0;
    std::vector<int> sizes;
};

// Applies a tag to the style; false when it is not markup.
bool applyTag(std::string_view tag, Style& s) {
    // Without '=', eq is npos and substr takes the whole tag as the name. Names must match
    // exactly, in lower case and without spaces.
    auto eq = tag.find('=');
    std::string_view name = tag.substr(0, eq);
    std::string_view value =
        eq == std::string_view::npos ? std::string_view() : unquote(tag.substr(eq + 1));
    bool hasValue = eq != std::string_view::npos;
    if (name == "color" && hasValue) {
        auto c = RichText::parseColor(value);
        if (!c) return false;
        s.colours.push_back(*c);
        return true;
    }
    if (name == "size" && hasValue) {
        std::string v(value);
        char* end = nullptr;
        long n = std::strtol(v.c_str(), &end, 10);
        // `*end` is set when something follows the number, so "12px" is refused, as are sizes
        // outside 1 to 500.
        if (v.empty() || *end || n <= 0 || n > 500) return false;
        s.sizes.push_back(static_cast<int>(n));
        return true;
    }
    if (hasValue) return false;
    if (name == "b") return ++s.bold, true;
    if (name == "i") return ++s.italic, true;
    // Each kind of tag closes on its own, so a </b> may come before the </color> of a colour
    // opened inside it. A closing tag with nothing open is refused and shows as text.
    if (name == "/color") return s.colours.empty() ? false : (s.colours.pop_back(), true);
    if (name == "/size") return s.sizes.empty() ? false : (s.sizes.pop_back(), true);
    if (name == "/b") return s.bold > 0 ? (--s.bold, true) : false;
    if (name == "/i") return s.italic > 0 ? (--s.italic, true) : false;
    return false;
}

}  // namespace

std::optional<Color> RichText::parseColor(std::string_view v) {
    if (!v.empty() && v[0] == '#') {
        std::string_view h = v.substr(1);
        if (h.size() != 3 && h.size() != 4 && h.size() != 6 && h.size() != 8) return std::nullopt;
        for (char c : h)
            if (hexDigit(c) < 0) return std::nullopt;
        // Alpha starts at 1, so the forms without alpha digits come out opaque.
        float ch[4] = {1, 1, 1, 1};
        bool shortForm = h.size() <= 4;
        size_t n = shortForm ? h.size() : h.size() / 2;
        for (size_t i = 0; i < n; ++i) {
            // Times 17 doubles a short digit: 8 gives 136, the same as 88 in hex.
            int val =
                shortForm ? hexDigit(h[i]) * 17 : hexDigit(h[2 * i]) * 16 + hexDigit(h[2 * i + 1]);
            ch[i] = val / 255.0f;
        }
        return Color(ch[0], ch[1], ch[2], ch[3]);
    }
    std::string lower;
    for (char c : v) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const Named& n : kColours)
        if (lower == n.name)
            return Color(((n.rgb >> 16) & 255) / 255.0f, ((n.rgb >> 8) & 255) / 255.0f,
                         (n.rgb & 255) / 255.0f, 1);
    return std::nullopt;
}

std::vector<RichSpan> RichText::parse(std::string_view text, bool rich) {
    std::vector<RichSpan> out;
    if (!rich) {
        // Empty text gives no run at all, with or without markup.
        if (!text.empty()) out.push_back({std::string(text), std::nullopt, false, 0});
        return out;
    }
    Style style;
    RichSpan cur;
    auto styled = [&](RichSpan& span) {
        span.color =
            style.colours.empty() ? std::nullopt : std::optional<Color>(style.colours.back());
        span.bold = style.bold > 0;
        span.size = style.sizes.empty() ? 0 : style.sizes.back();
    };
    styled(cur);
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            size_t close = text.find('>', i + 1);
            // Another '<' before the '>' means this one opens no tag: in "a < b <i>" the first is
            // text and the second is tried by itself.
            size_t nextOpen = text.find('<', i + 1);
            if (close != std::string_view::npos &&
                (nextOpen == std::string_view::npos || nextOpen > close)) {
                Style before = style;
                if (applyTag(text.substr(i + 1, close - i - 1), style)) {
                    // Tags that directly follow each other leave no empty run between them.
                    if (!cur.text.empty()) out.push_back(cur);
                    cur = RichSpan{};
                    styled(cur);
                    i = close + 1;
                    continue;
                }
                style = before;
            }
        }
        // Also reached after a refused tag: only its '<' is copied here, and the scan goes on with
        // the next character.
        cur.text += text[i++];
    }
    if (!cur.text.empty()) out.push_back(cur);
    return out;
}

std::string RichText::plain(std::string_view text) {
    std::string out;
    for (auto& s : parse(text, true)) out += s.text;
    return out;
}

}  // namespace eng::ui
